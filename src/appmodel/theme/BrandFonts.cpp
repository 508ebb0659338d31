#include "theme/BrandFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <map>

namespace brinquell::BrandFonts {

namespace {

std::set<QString>& registeredSet() {
    static std::set<QString> families;
    return families;
}

// (brand family, weight) -> the family name the face was registered under. Static files
// may carry a weight in their family name ("Sora SemiBold"), so a plain family match would
// fall back to a synthesised weight.
std::map<std::pair<QString, int>, QString>& faces() {
    static std::map<std::pair<QString, int>, QString> map;
    return map;
}

// Whether a font sets narrow and wide letters on the same advance. The font's own spacing flag
// is not enough: some monospaced families (Noto Sans Mono) do not declare it to fontconfig.
bool monospaced(const QFont& font) {
    const QFontMetricsF metrics(font);
    return qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('M')));
}

// The system's fixed font. A platform theme without one (the offscreen platform, a bare X
// session) hands back its proportional default instead; then the generic "monospace" family
// stands in, which fontconfig and the other platforms resolve to a monospaced face.
QFont systemFixedFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (monospaced(f)) return f;
    f.setFamilies({QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

QString brandOf(const QString& registeredFamily) {
    for (const QString& brand : {kSora, kJetBrainsMono}) {
        if (registeredFamily == brand || registeredFamily.startsWith(brand + QLatin1Char(' '))) return brand;
    }
    return {};
}

}  // namespace

void registerFonts(const QString& folder) {
    QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                                            QDir::Name);
    for (const QString& name : files) {
        int id = QFontDatabase::addApplicationFont(dir.filePath(name));
        if (id < 0) continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            const QString brand = brandOf(family);
            if (brand.isEmpty()) continue;
            for (const QString& style : QFontDatabase::styles(family)) {
                int weight = QFontDatabase::weight(family, style);
                // "Sora SemiBold" registers its face as Regular; its name tells the weight.
                if (family.endsWith(QLatin1String(" SemiBold"))) weight = QFont::DemiBold;
                faces().try_emplace({brand, weight}, family);
            }
            registeredSet().insert(brand);
        }
    }
}

const std::set<QString>& registered() { return registeredSet(); }

QFont font(const QString& family, qreal pixelSize, QFont::Weight weight) {
    QFont f;
    if (registeredSet().count(family)) {
        auto it = faces().find({family, int(weight)});
        f.setFamily(it != faces().end() ? it->second : family);
    } else {
        f = family == kJetBrainsMono ? systemFixedFont() : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    }
    // Sizes are logical pixels (a point of the design); a font point is 1/72 inch and a logical
    // pixel 1/96 inch, so fractional sizes such as 11.5 stay exact.
    f.setPointSizeF(qMax(1.0, pixelSize) * 0.75);
    f.setWeight(weight);
    return f;
}

void resetForTests() {
    registeredSet().clear();
    faces().clear();
}

}  // namespace brinquell::BrandFonts
