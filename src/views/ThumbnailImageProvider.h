#pragma once

#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>

namespace brinquell {

class ThumbnailCache;

// "image://thumbnail/<file name>" for QML: thumbnails from the cache, decoded off the main
// thread. The longer side of the requested source size is the maximum pixel size.
class ThumbnailImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr int kDefaultMaxPixel = 320;

    explicit ThumbnailImageProvider(ThumbnailCache& cache);
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    ThumbnailCache& cache_;
};

}  // namespace brinquell
