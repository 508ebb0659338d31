/*
 * Cuts name lists down for thumbnail rows, finds and moves the viewer's position, and formats its
 * labels and thumbnail sizes. Each function works on its arguments alone; openingIndex and step
 * use positions from 0, which counterText shows from 1.
 */
#include "images/Gallery.h"

#include <QCoreApplication>

#include <algorithm>

namespace brinquell::Gallery {

Slice strip(const QStringList& names, int limit) {
    // A limit of -1 would make mid return the whole list, so negative limits become 0 first.
    limit = std::max(limit, 0);
    const int count = int(names.size());
    return {names.mid(0, limit), std::max(0, count - limit)};
}

Slice collapsedGroup(const QStringList& images) {
    const int count = int(images.size());
    // Five images give first = 2 and an overflow of 2; with three or fewer all are shown.
    const int first = std::max(0, count - 3);
    return {images.mid(first), count >= 4 ? count - 3 : 0};
}

QString overflowText(int overflow) { return QCoreApplication::translate("ImageViews", "+%1").arg(overflow); }

QStringList galleryFor(const QString& name, const QStringList& gallery) {
    return gallery.isEmpty() ? QStringList{name} : gallery;
}

int openingIndex(const QStringList& names, const QString& name) {
    // indexOf gives -1 for an unknown name, which becomes 0, also when the list is empty.
    return std::max(0, int(names.indexOf(name)));
}

std::optional<int> step(int index, int count, int delta) {
    const int next = index + delta;
    if (next < 0 || next >= count) return std::nullopt;
    return next;
}

QString counterText(int index, int count) {
    return QCoreApplication::translate("ImageViews", "%1 von %2").arg(index + 1).arg(count);
}

QString pixelSizeText(const QSize& size) {
    return QCoreApplication::translate("ImageViews", "%1 × %2 px").arg(size.width()).arg(size.height());
}

int thumbnailPixels(qreal height) { return int(std::max(height, qreal(60)) * 2.5); }

qreal thumbnailRadius(qreal height) { return height < 60 ? 5 : 9; }

}  // namespace brinquell::Gallery
