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
        cache.load(name, maxPixel).then(this, [this](const QImage& image) {
            image_ = image;
            emit finished();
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
