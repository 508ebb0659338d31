#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "images/ImageViewerItem.h"

namespace brinquell {

class WorkQueue;

// The image viewer sheet's state: its own copy of the gallery record it was opened with (the
// shared one in AppState keeps the opening index), the image shown, decoded in full on a worker
// thread, and the sheet's actions. Only stored image names are read or handed to the desktop;
// any other name counts as a missing file.
class ImageViewerSheetModel : public QObject {
    Q_OBJECT
    // The record to show, as AppState.imageViewer holds it; a null variant shows nothing.
    Q_PROPERTY(QVariant item READ itemVariant WRITE setItemVariant NOTIFY itemChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int count READ count NOTIFY itemChanged)
    Q_PROPERTY(QString name READ name NOTIFY indexChanged)
    // Arrows and the counter appear only for a gallery of two or more.
    Q_PROPERTY(bool showsNavigation READ showsNavigation NOTIFY itemChanged)
    Q_PROPERTY(bool canStepBack READ canStepBack NOTIFY indexChanged)
    Q_PROPERTY(bool canStepForward READ canStepForward NOTIFY indexChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY indexChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY imageChanged)
    // The load ended without an image: the file is missing or unreadable, or the name refused.
    Q_PROPERTY(bool missing READ missing NOTIFY imageChanged)
    // "1200 × 800 px" once loaded; empty before.
    Q_PROPERTY(QString pixelSizeText READ pixelSizeText NOTIFY imageChanged)
    // Where an Image item finds the decoded image ("image://viewer/<viewer>/<revision>"), so
    // that it is decoded once; empty while nothing is loaded.
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY imageChanged)

public:
    // Hands a file to the desktop's default application; a test replaces it.
    using Opener = std::function<bool(const QUrl&)>;

    // Over the image folder of the data directory.
    explicit ImageViewerSheetModel(QObject* parent = nullptr);
    explicit ImageViewerSheetModel(std::filesystem::path directory, QObject* parent = nullptr);
    ~ImageViewerSheetModel() override;

    void open(const ImageViewerItem& item);
    void close();
    const std::optional<ImageViewerItem>& item() const { return item_; }
    QVariant itemVariant() const;
    void setItemVariant(const QVariant& value);

    int index() const { return item_ ? item_->index : 0; }
    int count() const { return item_ ? int(item_->names.size()) : 0; }
    QString name() const;
    bool showsNavigation() const { return count() >= 2; }
    bool canStepBack() const;
    bool canStepForward() const;
    QString counterText() const;

    const QImage& image() const { return image_; }
    bool loaded() const { return !image_.isNull(); }
    bool missing() const { return missing_; }
    QString pixelSizeText() const;
    QString imageSource() const;

    // The image a viewer shows, by the id part of its imageSource; null when that viewer is gone
    // or shows nothing. Safe from any thread (the image provider's).
    static QImage shownImage(const QString& viewerId);

    // Moves by one image back (-1) or on (+1); false and nothing changes at either end.
    Q_INVOKABLE bool step(int delta);
    // Puts the image on the clipboard; false while it is still loading.
    Q_INVOKABLE bool copyImage();
    // Hands the shown file to the default application; false for a refused name.
    Q_INVOKABLE bool openInDefaultApplication();

    void setOpenerForTesting(Opener opener) { opener_ = std::move(opener); }

signals:
    void itemChanged();
    void indexChanged();
    void imageChanged();

private:
    void load();
    void arrive(quint64 generation, const QImage& image);
    void setImage(const QImage& image, bool missing);

    const QString viewerId_;
    std::filesystem::path directory_;
    std::optional<ImageViewerItem> item_;
    QImage image_;
    bool missing_ = false;
    int revision_ = 0;
    quint64 generation_ = 0;
    Opener opener_;
    std::unique_ptr<WorkQueue> work_;  // last: waits for a decode in flight
};

}  // namespace brinquell
