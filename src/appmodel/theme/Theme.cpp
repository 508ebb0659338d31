/*
 * Turns the palette, the fixed text sizes and the reading settings into the colours, fonts and
 * widths that QML reads. Colours are looked up and fonts built anew on each read, so a setter only
 * stores its value and emits its signal, and bindings then read again. The scheme decides the
 * colours; the reading size and serif flag shape the reading fonts.
 */
#include "theme/Theme.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>

#include "markdown/BlockMetrics.h"
#include "theme/BrandFonts.h"
#include "theme/DateFormat.h"

namespace brinquell {

namespace {

// How strongly a hovered control is washed with the selection colour.
constexpr float kHoverAlpha = 0.45f;
// How strongly a banner is washed with the brand colour.
constexpr float kWashAlpha = 0.08f;

}  // namespace

Theme::Theme(QObject* parent) : QObject(parent) {}

void Theme::setScheme(ColorScheme scheme) {
    if (scheme_ == scheme) return;
    scheme_ = scheme;
    // Emitted after the store, because directly connected bindings read the colours again during
    // this call.
    emit schemeChanged();
}

QColor Theme::named(const char* name) const {
    // An unknown name yields an invalid QColor without any error, so names must match the
    // palette's spelling exactly, case included.
    return Palette::color(QLatin1String(name), scheme_).value_or(QColor());
}

QColor Theme::hoverFill() const {
    QColor c = selection();
    c.setAlphaF(kHoverAlpha);
    return c;
}

QColor Theme::accentWash() const {
    QColor c = accent();
    c.setAlphaF(kWashAlpha);
    return c;
}

qreal Theme::listMarkerWidth(const QString& marker, const QFont& font) const {
    return BlockMetrics::markerWidth(marker.toStdString(), font);
}

qreal Theme::readingWidth(qreal width) const {
    // The inset comes off both sides before the cap: 1000 gives 780 (936 capped), 600 gives 536,
    // and 50 gives 0 instead of -14.
    return std::max<qreal>(0, std::min(kReadingColumn, width - 2 * kReadingInset));
}

QFont Theme::brandTitle() const { return BrandFonts::font(BrandFonts::kSora, kBrandTitleSize, QFont::DemiBold); }
QFont Theme::brandHeadline() const {
    return BrandFonts::font(BrandFonts::kSora, kBrandHeadlineSize, QFont::DemiBold);
}
QFont Theme::brandName() const { return BrandFonts::font(BrandFonts::kSora, kBrandNameSize, QFont::DemiBold); }
QFont Theme::brandSubheadline() const {
    return BrandFonts::font(BrandFonts::kSora, kBrandSubheadlineSize, QFont::DemiBold);
}

QFont Theme::reading() const { return readingFontAt(readingSize_, readingSerif_); }

QFont Theme::readingFontAt(qreal size, bool serif) const {
    QFont f = system(size);
    if (serif) {
        // The desktop's serif face: fontconfig and the other platforms resolve the generic name.
        f.setFamilies({QStringLiteral("serif")});
        f.setStyleHint(QFont::Serif);
    }
    return f;
}

QFont Theme::readingCode() const {
    // Follows the reading size but not the serif flag.
    return BrandFonts::font(BrandFonts::kJetBrainsMono, readingSize_, QFont::Normal);
}

void Theme::setReading(qreal fontSize, bool serif) {
    if (qFuzzyCompare(readingSize_, fontSize) && readingSerif_ == serif) return;
    readingSize_ = fontSize;
    readingSerif_ = serif;
    emit readingChanged();
}

QFont Theme::thinking() const {
    QFont f = system(kThinkingSize);
    f.setItalic(true);
    return f;
}

QFont Theme::outputCode() const { return BrandFonts::font(BrandFonts::kJetBrainsMono, kOutputCodeSize, QFont::Normal); }

QFont Theme::blockCode() const { return BrandFonts::font(BrandFonts::kJetBrainsMono, kBlockCodeSize, QFont::Normal); }

QFont Theme::mono(bool body) const {
    return BrandFonts::font(BrandFonts::kJetBrainsMono, body ? kBodySize : kCalloutSize, QFont::Normal);
}

QFont Theme::system(qreal size, QFont::Weight weight) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // 13 logical pixels become 9.75 points.
    f.setPointSizeF(size * kPointsPerPixel);
    f.setWeight(weight);
    return f;
}

QFont Theme::equalDigits(const QFont& font) const {
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    // Each digit is measured against '0'; the first one of another width settles the choice.
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), zero)) continue;
        // A QFont holds either a pixel or a point size, and the unset one reads -1. Points are
        // turned back into the pixels the code font is asked for: 9.75 / 0.75 = 13.
        const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() / kPointsPerPixel;
        return BrandFonts::font(BrandFonts::kJetBrainsMono, pixels, QFont::Weight(font.weight()));
    }
    return font;
}

QString Theme::shortDisplay(const QDateTime& date) const { return DateFormat::shortDisplay(date); }

}  // namespace brinquell
