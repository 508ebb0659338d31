/*
 * Hands out a viewer's decoded image, found by the id's first part.
 */
#include "ViewerImageProvider.h"

#include "screens/ImageViewerSheetModel.h"

namespace brinquell {

QImage ViewerImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image = ImageViewerSheetModel::shownImage(id.section(QLatin1Char('/'), 0, 0));
    if (size) *size = image.size();
    // The image is fitted inside the request: 4000x3000 for 800x800 gives 800x600.
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace brinquell
