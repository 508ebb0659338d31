#pragma once

#include <QQuickImageProvider>

namespace brinquell {

// "image://viewer/<viewer>/<revision>": the full image an image viewer has already decoded,
// handed to its Image item without reading the file again. The revision only makes the URL new
// for every image shown.
class ViewerImageProvider : public QQuickImageProvider {
public:
    ViewerImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace brinquell
