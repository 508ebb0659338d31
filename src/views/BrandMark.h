#pragma once

#include <QByteArray>
#include <QString>

namespace brinquell::BrandMark {

// The three drawings of the brand mark as SVG text: "full", "medium" and "small" (fewer
// details and thicker strokes as the mark gets smaller); an empty text for another name.
QByteArray svg(const QString& which);

// The drawing for a square of `side` logical pixels: small below 30, medium below 56, else full.
QString forSide(double side);

}  // namespace brinquell::BrandMark
