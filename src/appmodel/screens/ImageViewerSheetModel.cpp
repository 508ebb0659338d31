/*
 * Shows one image of a gallery at a time and publishes it for the image provider. Opening and
 * stepping both lead to load(), which decodes on the work queue and returns to the object's thread
 * through arrive(). setImage() then changes the member, the shared map and the revision together.
 * Each load takes a new generation number, and so does closing, so a result that was overtaken is
 * recognised and dropped. The shared map is keyed by viewer id and guarded by its mutex.
 */
#include "screens/ImageViewerSheetModel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QUuid>

#include "images/Gallery.h"
#include "images/ThumbnailCache.h"
#include "model/ImageStore.h"
#include "stores/WorkQueue.h"

namespace brinquell {

namespace {

// The images the open viewers show, for the image provider.
struct Shown {
    QMutex mutex;
    QHash<QString, QImage> images;
};

// Built on first use; the language guarantees a single initialisation even when two threads get
// here first at the same time.
Shown& shown() {
    static Shown instance;
    return instance;
}

}  // namespace

ImageViewerSheetModel::ImageViewerSheetModel(QObject* parent) : ImageViewerSheetModel(ImageStore::directory(), parent) {}

ImageViewerSheetModel::ImageViewerSheetModel(std::filesystem::path directory, QObject* parent)
    : QObject(parent),
      viewerId_(QUuid::createUuid().toString(QUuid::Id128)),
      directory_(std::move(directory)),
      opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      work_(std::make_unique<WorkQueue>()) {}

ImageViewerSheetModel::~ImageViewerSheetModel() {
    QMutexLocker lock(&shown().mutex);
    shown().images.remove(viewerId_);
}

QImage ImageViewerSheetModel::shownImage(const QString& viewerId) {
    QMutexLocker lock(&shown().mutex);
    // An unknown id yields a null image. The returned QImage shares its pixels by reference count,
    // so it stays valid after the lock is released and the entry is removed.
    return shown().images.value(viewerId);
}

QString ImageViewerSheetModel::imageSource() const {
    if (!loaded()) return {};
    // The revision makes the address differ after each change; with an unchanged address an Image
    // item would keep the picture it already has.
    return QStringLiteral("image://viewer/%1/%2").arg(viewerId_).arg(revision_);
}

void ImageViewerSheetModel::setImage(const QImage& image, bool missing) {
    {
        // The lock ends with this block, before imageChanged goes out: the mutex is not recursive,
        // and a listener that called shownImage() would otherwise wait for itself.
        QMutexLocker lock(&shown().mutex);
        if (image.isNull())
            shown().images.remove(viewerId_);
        else
            shown().images.insert(viewerId_, image);
    }
    image_ = image;
    missing_ = missing;
    ++revision_;
    emit imageChanged();
}

void ImageViewerSheetModel::open(const ImageViewerItem& item) {
    item_ = item;
    emit itemChanged();
    emit indexChanged();
    load();
}

void ImageViewerSheetModel::close() {
    if (!item_) return;
    item_.reset();
    // Makes a decode still in flight outdated, so it can't bring an image back after closing.
    ++generation_;
    emit itemChanged();
    emit indexChanged();
    setImage(QImage(), false);
}

QVariant ImageViewerSheetModel::itemVariant() const { return item_ ? QVariant::fromValue(*item_) : QVariant(); }

void ImageViewerSheetModel::setItemVariant(const QVariant& value) {
    // The exact type is required as well, so a value that is merely convertible closes the viewer
    // just as a null variant does.
    if (value.canConvert<ImageViewerItem>() && value.metaType() == QMetaType::fromType<ImageViewerItem>())
        open(value.value<ImageViewerItem>());
    else
        close();
}

// The index must be a valid position in names, as at() does no range check in release builds.
QString ImageViewerSheetModel::name() const { return item_ && !item_->names.isEmpty() ? item_->names.at(item_->index) : QString(); }

bool ImageViewerSheetModel::canStepBack() const { return Gallery::step(index(), count(), -1).has_value(); }

bool ImageViewerSheetModel::canStepForward() const { return Gallery::step(index(), count(), +1).has_value(); }

QString ImageViewerSheetModel::counterText() const { return item_ ? Gallery::counterText(index(), count()) : QString(); }

QString ImageViewerSheetModel::pixelSizeText() const { return loaded() ? Gallery::pixelSizeText(image_.size()) : QString(); }

bool ImageViewerSheetModel::step(int delta) {
    const auto next = Gallery::step(index(), count(), delta);
    if (!item_ || !next) return false;
    item_->index = *next;
    emit indexChanged();
    load();
    return true;
}

bool ImageViewerSheetModel::copyImage() {
    if (!loaded()) return false;
    QGuiApplication::clipboard()->setImage(image_);
    return true;
}

bool ImageViewerSheetModel::openInDefaultApplication() {
    const auto file = ImageStore::storedFile(directory_, name().toStdString());
    if (!file) return false;
    // The opener's own answer is not passed on: true means only that a stored file was found and
    // handed over.
    opener_(QUrl::fromLocalFile(QString::fromStdString(file->string())));
    return true;
}

void ImageViewerSheetModel::load() {
    const quint64 generation = ++generation_;
    // Takes the old picture or the missing mark away at once, so neither stands beside the new
    // name during decoding; with nothing to clear, no signal is sent.
    if (loaded() || missing_) setImage(QImage(), false);
    const auto file = ImageStore::storedFile(directory_, name().toStdString());
    if (!file) {
        arrive(generation, QImage());
        return;
    }
    // The job carries its own copy of the path and the generation, and touches the model's state
    // only through the queued call on the object's thread.
    work_->post([this, generation, file = *file] {
        QImage image = ThumbnailCache::decode(file, 0);
        QMetaObject::invokeMethod(
            this, [this, generation, image] { arrive(generation, image); }, Qt::QueuedConnection);
    });
}

void ImageViewerSheetModel::arrive(quint64 generation, const QImage& image) {
    // A load started for an earlier image never replaces the current one.
    if (generation != generation_) return;
    setImage(image, image.isNull());
}

}  // namespace brinquell
