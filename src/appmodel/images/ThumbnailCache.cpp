/*
 * Keeps decoded thumbnails in a least-recently-used cache and fills it from image files on a work
 * queue. load answers from the cache when it can; otherwise it posts a job that runs decode,
 * inserts a usable image and then finishes the promise. Callers and jobs share one Impl, whose
 * mutex guards the list, the index and the byte total, while decoding runs outside that lock.
 */
#include "images/ThumbnailCache.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QMutex>
#include <QPromise>

#include <algorithm>
#include <list>
#include <unordered_map>

#include "foundation/Files.h"
#include "model/ImageStore.h"
#include "stores/WorkQueue.h"

namespace brinquell {

namespace {

// A stored image is never larger than this; a bigger file is not an image of ours.
constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;

std::size_t imageBytes(const QImage& image) { return static_cast<std::size_t>(std::max<qsizetype>(image.sizeInBytes(), 0)); }

QString keyOf(const QString& name, int maxPixel) { return name + QLatin1Char('@') + QString::number(maxPixel); }

}  // namespace

// Each list node has one index entry under the same key, and bytes is the sum of imageBytes over
// the list. The index can hold list iterators because they stay valid when other nodes are moved
// or erased.
struct ThumbnailCache::Impl {
    std::filesystem::path directory;
    std::size_t maxEntries;
    std::size_t byteBudget;

    mutable QMutex mutex;
    std::list<std::pair<QString, QImage>> order;   // most recently used first
    std::unordered_map<QString, std::list<std::pair<QString, QImage>>::iterator> index;
    std::size_t bytes = 0;

    QImage lookup(const QString& key) {
        QMutexLocker lock(&mutex);
        auto it = index.find(key);
        if (it == index.end()) return {};
        // Relinks the node at the front without copying it, so a hit counts as use and it->second
        // stays valid.
        order.splice(order.begin(), order, it->second);
        return it->second->second;
    }

    void insert(const QString& key, const QImage& image) {
        QMutexLocker lock(&mutex);
        // Two loads of one key can both miss and both decode; the later insert replaces the
        // earlier entry and first takes its bytes off the total.
        if (auto it = index.find(key); it != index.end()) {
            bytes -= imageBytes(it->second->second);
            order.erase(it->second);
            index.erase(it);
        }
        order.emplace_front(key, image);
        index[key] = order.begin();
        bytes += imageBytes(image);
        // The newest entry stays even when it alone exceeds the budget.
        while (order.size() > 1 && (order.size() > maxEntries || bytes > byteBudget)) {
            bytes -= imageBytes(order.back().second);
            // The key is read from the node itself, so the index entry has to go before pop_back
            // destroys it.
            index.erase(order.back().first);
            order.pop_back();
        }
    }
};

ThumbnailCache& ThumbnailCache::shared() {
    static ThumbnailCache cache(ImageStore::directory());
    return cache;
}

ThumbnailCache::ThumbnailCache(std::filesystem::path directory, std::size_t maxEntries, std::size_t byteBudget)
    : impl_(std::make_shared<Impl>()), work_(std::make_unique<WorkQueue>()) {
    impl_->directory = std::move(directory);
    impl_->maxEntries = std::max<std::size_t>(maxEntries, 1);
    impl_->byteBudget = byteBudget;
}

// Defaulted here because unique_ptr needs the complete WorkQueue type to delete it.
ThumbnailCache::~ThumbnailCache() = default;

QImage ThumbnailCache::cached(const QString& name, int maxPixel) const { return impl_->lookup(keyOf(name, maxPixel)); }

QFuture<QImage> ThumbnailCache::load(const QString& name, int maxPixel) {
    const QString key = keyOf(name, maxPixel);
    if (QImage hit = impl_->lookup(key); !hit.isNull()) return QtFuture::makeReadyFuture(hit);
    const auto stored = ImageStore::storedFile(impl_->directory, name.toStdString());
    // decode takes 0 as "own size", but load accepts positive limits only and answers others with
    // a null image.
    if (!stored || maxPixel <= 0) return QtFuture::makeReadyFuture(QImage());

    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    const std::filesystem::path file = *stored;
    std::shared_ptr<Impl> impl = impl_;
    // The job holds its own reference to Impl and copies of its other inputs. It inserts before
    // finishing the promise, so code continuing on the future runs after the cache was filled.
    work_->post([impl, promise, file, key, maxPixel] {
        QImage image = decode(file, maxPixel);
        if (!image.isNull()) impl->insert(key, image);
        promise->addResult(image);
        promise->finish();
    });
    return future;
}

QImage ThumbnailCache::decode(const std::filesystem::path& file, int maxPixel) {
    if (maxPixel < 0) return {};
    // Opened as an outside file: regular files only, never blocking on a FIFO or device.
    auto input = files::InputFile::open(file);
    if (!input || input->size() <= 0 || static_cast<std::size_t>(input->size()) > kMaxFileBytes) return {};
    auto bytes = input->readFrom(0, kMaxFileBytes);
    if (!bytes) return {};
    QByteArray data = QByteArray::fromStdString(*bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (maxPixel > 0 && size.isValid() && std::max(size.width(), size.height()) > maxPixel) {
        // 4000 × 3000 with a limit of 400 becomes 400 × 300. A 10000 × 10 strip would become 400 ×
        // 0, so both sides are kept at 1 or more. The bound is square, so a later quarter turn
        // from the orientation still fits it.
        reader.setScaledSize(size.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (maxPixel > 0 && !image.isNull() && std::max(image.width(), image.height()) > maxPixel) {
        // A format that ignores the scaled size is scaled after decoding.
        image = image.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

std::size_t ThumbnailCache::count() const {
    QMutexLocker lock(&impl_->mutex);
    return impl_->order.size();
}

std::size_t ThumbnailCache::bytes() const {
    QMutexLocker lock(&impl_->mutex);
    return impl_->bytes;
}

}  // namespace brinquell
