#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <set>

namespace brinquell::BrandFonts {

inline const QString kSora = QStringLiteral("Sora");
inline const QString kJetBrainsMono = QStringLiteral("JetBrains Mono");

// Registers every ".ttf" and ".otf" file of `folder` (the bundled ":/fonts" by default) for
// this process, then records which brand families are available. Never fails: a family that
// could not be registered is simply missing from registered(). Call once, before any window.
void registerFonts(const QString& folder = QStringLiteral(":/fonts"));

// The brand families available to the process: "Sora", "JetBrains Mono" or both.
const std::set<QString>& registered();

// The brand font choice: `family` at `pixelSize` and `weight` when it is registered (using the
// face registered for that weight: a static file may name its own family after its weight),
// else the system font at the same size and weight, monospaced for "JetBrains Mono".
QFont font(const QString& family, qreal pixelSize, QFont::Weight weight);

// Forgets the registration (for tests).
void resetForTests();

}  // namespace brinquell::BrandFonts
