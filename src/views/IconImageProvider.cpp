/*
 * Turns an image id into a drawing: the id is split into symbol and colour, the symbol's SVG is
 * read and tinted, and one shared painting step renders it at the requested size. Brand marks take
 * the same last step without a tint.
 */
#include "IconImageProvider.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "BrandMark.h"
#include "IconTable.h"

namespace brinquell {

namespace {

constexpr int kDefaultSide = 32;

QImage paint(const QByteArray& svg, const QSize& pixelSize, qreal opacity) {
    // An unset or empty requested size falls back to a square of the default side.
    QImage image(pixelSize.isValid() && !pixelSize.isEmpty() ? pixelSize : QSize(kDefaultSide, kDefaultSide),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    // An unknown symbol or unreadable file arrives here as empty data, which leaves the image
    // transparent.
    if (!renderer.isValid()) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    renderer.render(&painter);
    return image;
}

}  // namespace

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconImageProvider::render(const QString& symbol, const QColor& color, const QSize& pixelSize) {
    auto path = IconTable::file(symbol);
    QByteArray svg;
    if (path) {
        QFile file(*path);
        if (file.open(QIODevice::ReadOnly)) svg = file.readAll();
    }
    // The drawings paint in "currentColor": the caller's tint replaces it; its alpha becomes
    // the opacity of the whole drawing.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    return paint(svg, pixelSize, color.alphaF());
}

QImage IconImageProvider::renderMark(const QString& which, const QSize& pixelSize) {
    return paint(BrandMark::svg(which), pixelSize, 1.0);
}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image;
    if (id.startsWith(QLatin1String("mark."))) {
        image = renderMark(id.mid(5), requestedSize);
    } else {
        const int slash = id.lastIndexOf(QLatin1Char('/'));
        const QString symbol = slash < 0 ? id : id.left(slash);
        // "star/80ff0000" becomes #80ff0000, which Qt reads alpha first: the drawing is painted in
        // #ff0000 at an opacity of about 0.5.
        QColor color(slash < 0 ? QStringLiteral("#000000") : QStringLiteral("#") + id.mid(slash + 1));
        if (!color.isValid()) color = Qt::black;
        image = render(symbol, color, requestedSize);
    }
    if (size) *size = image.size();
    return image;
}

}  // namespace brinquell
