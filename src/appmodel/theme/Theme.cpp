#include "theme/Theme.h"

#include <QFontDatabase>

#include "theme/BrandFonts.h"
#include "theme/ShortDate.h"

namespace brinquell {

Theme::Theme(QObject* parent) : QObject(parent) {}

void Theme::setScheme(ColorScheme scheme) {
    if (scheme_ == scheme) return;
    scheme_ = scheme;
    emit schemeChanged();
}

QColor Theme::named(const char* name) const {
    return Palette::color(QLatin1String(name), scheme_).value_or(QColor());
}

QFont Theme::brand(const QString& family, qreal size, int weight) const {
    return BrandFonts::font(family, size, QFont::Weight(weight));
}

QFont Theme::mono(bool body) const {
    return BrandFonts::font(BrandFonts::kJetBrainsMono, body ? kBodySize : kCalloutSize, QFont::Normal);
}

QFont Theme::system(qreal size, int weight) const {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPointSizeF(size * 0.75);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QString Theme::shortDisplay(const QDateTime& date) const { return ShortDate::display(date); }

}  // namespace brinquell
