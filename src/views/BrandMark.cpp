/*
 * Puts the brand mark together from SVG fragments that share one 100 by 100 coordinate system.
 * `forSide` picks the name of a drawing by size, and `svg` builds the drawing of that name, so the
 * names in both must agree.
 */
#include "BrandMark.h"

namespace brinquell::BrandMark {

namespace {

// The tile refers to its gradient by the id 'g', so both have to stay in the same document.
const char* const kGradientTile =
    "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
    "<stop offset='0' stop-color='#0E5E80'/><stop offset='1' stop-color='#072F42'/></linearGradient></defs>"
    "<rect x='4' y='4' width='92' height='92' rx='22' ry='22' fill='url(#g)'/>";

// The three cards get smaller and more transparent towards the back, each shifted up and to the
// right.
const char* const kFrontCard = "<rect x='14' y='42' width='56' height='46' rx='9' ry='9' fill='#EAF3F6'/>";
const char* const kMiddleCard =
    "<rect x='24' y='33' width='50' height='41' rx='8' ry='8' fill='#EAF3F6' fill-opacity='0.55'/>";
const char* const kBackCard =
    "<rect x='34' y='25' width='46' height='38' rx='7' ry='7' fill='#EAF3F6' fill-opacity='0.3'/>";

// An open ring round (74, 28) with its gap to the left; optionally an arrowhead at the top
// pointing right (a clockwise turn).
QByteArray ring(double stroke, bool arrow) {
    // Both ends of the arc lie 12.2 left of the centre and 4.45 above or below it, which is about
    // 13, the radius. The two flags set to 1 take the long way round clockwise, leaving the short
    // stretch on the left open.
    QByteArray s = "<path d='M61.8 23.55 A13 13 0 1 1 61.8 32.45' fill='none' stroke='#C8F169' stroke-width='" +
                   QByteArray::number(stroke) + "' stroke-linecap='round'/>";
    // The arrow's tip at (75, 15) sits on the top of the ring, as 28 - 13 = 15.
    if (arrow)
        s += "<path d='M69 9.5 L75 15 L69 20.5' fill='none' stroke='#C8F169' stroke-width='" +
             QByteArray::number(stroke) + "' stroke-linecap='round' stroke-linejoin='round'/>";
    return s;
}

QByteArray prompt(double stroke, bool underscore) {
    QByteArray s = "<path d='M24 56 L32 63 L24 70' fill='none' stroke='#0B4F6C' stroke-width='" +
                   QByteArray::number(stroke) + "' stroke-linecap='round' stroke-linejoin='round'/>";
    if (underscore)
        s += "<path d='M37 72 L50 72' fill='none' stroke='#0B4F6C' stroke-width='" + QByteArray::number(stroke) +
             "' stroke-linecap='round'/>";
    return s;
}

// Scaling rests on the viewBox, so fragments never need to know the final size.
QByteArray document(const QByteArray& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>" + body +
           "</svg>";
}

}  // namespace

QByteArray svg(const QString& which) {
    // SVG paints in document order, so the parts are joined from back to front: tile, cards,
    // prompt, ring. The first part is wrapped in a `QByteArray` because two plain C strings cannot
    // be added.
    if (which == QLatin1String("full"))
        return document(QByteArray(kGradientTile) + kBackCard + kMiddleCard + kFrontCard + prompt(4.5, true) +
                        ring(5.5, true));
    if (which == QLatin1String("medium"))
        return document(QByteArray(kGradientTile) + kMiddleCard + kFrontCard + prompt(5, false) + ring(6.5, true));
    if (which == QLatin1String("small"))
        return document(QByteArray("<rect x='4' y='4' width='92' height='92' rx='22' ry='22' fill='#0B4F6C'/>") +
                        kFrontCard + ring(9, false));
    return {};
}

QString forSide(double side) {
    // The limits belong to the larger drawing: 30 gives "medium" and 56 gives "full".
    if (side < 30) return QStringLiteral("small");
    if (side < 56) return QStringLiteral("medium");
    return QStringLiteral("full");
}

}  // namespace brinquell::BrandMark
