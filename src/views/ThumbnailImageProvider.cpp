#include "ThumbnailImageProvider.h"

#include <QFuture>
#include <QImage>
#include <QQuickTextureFactory>
#include <QUrl>

#include <algorithm>

#include "images/ThumbnailCache.h"

namespace brinquell {

namespace {

class ThumbnailResponse : public QQuickImageResponse {
public:
    ThumbnailResponse(ThumbnailCache& cache, const QString& name, int maxPixel) {
        // The future may already be done here (a cache hit, or a fast worker), and then the
        // continuation runs inside this constructor. `finished` must still come only after the
        // engine has had the response and connected to it, so it is always posted.
        cache.load(name, maxPixel).then(this, [this](const QImage& image) {
            image_ = image;
            QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
        });
    }

    QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(image_); }

    QString errorString() const override { return image_.isNull() ? QStringLiteral("no image") : QString(); }

private:
    QImage image_;
};

}  // namespace

ThumbnailImageProvider::ThumbnailImageProvider(ThumbnailCache& cache) : cache_(cache) {}

QQuickImageResponse* ThumbnailImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
    const QString name = QUrl::fromPercentEncoding(id.toUtf8());
    int maxPixel = std::max(requestedSize.width(), requestedSize.height());
    if (maxPixel <= 0) maxPixel = kDefaultMaxPixel;
    return new ThumbnailResponse(cache_, name, maxPixel);
}

}  // namespace brinquell
