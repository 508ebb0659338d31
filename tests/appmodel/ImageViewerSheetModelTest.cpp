// The image viewer's state: its own copy of the gallery, full images decoded off the main
// thread, and the actions that must never reach a file outside the image folder.
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>

#include "TestImages.h"
#include "TestSupport.h"
#include "screens/ImageViewerSheetModel.h"

using namespace brinquell;
using test::storedName;
namespace fs = std::filesystem;

namespace {

// The tests give their pictures different sizes where it matters which one was loaded, so the size
// identifies the picture.
QImage filled(int w, int h, Qt::GlobalColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Waits until the viewer's load for the current image has ended.
bool settle(ImageViewerSheetModel& viewer) {
    // Returns at once if the load has already ended. Otherwise wait runs the event loop, which
    // lets the worker's result reach this thread. The loop checks the state again after each
    // signal, because imageChanged alone does not say that the load is over. The two minutes apply
    // to each wait, not to the whole.
    QSignalSpy changed(&viewer, &ImageViewerSheetModel::imageChanged);
    while (!viewer.loaded() && !viewer.missing())
        if (!changed.wait(120000)) return false;
    return true;
}

}  // namespace

class ImageViewerSheetModelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> dir_;
    std::vector<QUrl> opened_;

    void put(const QString& name, const QImage& image) {
        test::writeFile(dir_->path() / name.toStdString(), test::encode(image, "png").toStdString());
    }
    std::unique_ptr<ImageViewerSheetModel> viewer() {
        auto v = std::make_unique<ImageViewerSheetModel>(dir_->path());
        // Records the URL in place of starting a desktop application. It always returns true, so a
        // false from openInDefaultApplication is the viewer's own refusal.
        v->setOpenerForTesting([this](const QUrl& url) {
            opened_.push_back(url);
            return true;
        });
        return v;
    }

private slots:
    void init() {
        dir_ = std::make_unique<test::TempDir>();
        opened_.clear();
    }

    void stepsThroughTheGalleryAndStopsAtBothEnds() {
        const QStringList names = {storedName("a"), storedName("b"), storedName("c")};
        put(names[0], filled(30, 10, Qt::red));
        put(names[1], filled(40, 20, Qt::green));
        put(names[2], filled(50, 30, Qt::blue));
        // The index counts from 0 and the counter text from 1: index 1 of three names reads "2 von
        // 3".
        const ImageViewerItem item = ImageViewerItem::make(names, 1);
        auto v = viewer();
        v->open(item);
        // The event loop has not run since open, so the result of the load cannot have been
        // delivered yet.
        QVERIFY(!v->loaded());
        QVERIFY(v->pixelSizeText().isEmpty());   // absent while loading
        QVERIFY(v->showsNavigation());
        QCOMPARE(v->counterText(), QStringLiteral("2 von 3"));
        QVERIFY(settle(*v));
        QCOMPARE(v->image().size(), QSize(40, 20));
        QCOMPARE(v->pixelSizeText(), QStringLiteral("40 × 20 px"));

        QVERIFY(v->step(+1));
        QVERIFY(!v->loaded());   // the old image is gone at once
        QVERIFY(!v->canStepForward());
        // A step past the end is refused and leaves the index where it was, at 2.
        QVERIFY(!v->step(+1));
        QCOMPARE(v->index(), 2);
        QVERIFY(settle(*v));
        QCOMPARE(v->image().size(), QSize(50, 30));
        QCOMPARE(v->counterText(), QStringLiteral("3 von 3"));

        // Two steps in a row: only the last image's load counts.
        QVERIFY(v->step(-1));
        // From index 2 over 1 to 0 without settling in between, so the load for index 1 is
        // overtaken. Its picture is 40 × 20; the 30 × 10 checked below belongs to index 0.
        QVERIFY(v->step(-1));
        QVERIFY(!v->canStepBack());
        QVERIFY(!v->step(-1));
        QVERIFY(settle(*v));
        QCOMPARE(v->index(), 0);
        QCOMPARE(v->image().size(), QSize(30, 10));
        // The spy starts after the load has settled. If the overtaken result still came through
        // while events are processed, it would be counted here.
        QSignalSpy later(v.get(), &ImageViewerSheetModel::imageChanged);
        QCoreApplication::processEvents();
        QCOMPARE(later.count(), 0);

        // The shared record keeps the index it was opened with.
        QCOMPARE(item.index, 1);
    }

    void aSingleImageHasNoNavigation() {
        put(storedName("one"), filled(8, 8, Qt::red));
        auto v = viewer();
        v->open(ImageViewerItem::make({storedName("one")}, 0));
        QVERIFY(!v->showsNavigation());
        QVERIFY(!v->canStepBack());
        QVERIFY(!v->canStepForward());
        QVERIFY(settle(*v));
    }

    void copyWaitsForTheImage() {
        put(storedName("a"), filled(12, 6, Qt::blue));
        auto v = viewer();
        // A known text on the clipboard makes a premature copy visible: it would have replaced the
        // text.
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        v->open(ImageViewerItem::make({storedName("a")}, 0));
        QVERIFY(!v->copyImage());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
        QVERIFY(settle(*v));
        QVERIFY(v->copyImage());
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(12, 6));
        // The right size alone would also fit a blank picture, so one pixel is compared as well.
        QCOMPARE(QColor(copied.pixel(3, 3)), QColor(Qt::blue));
    }

    void onlyStoredNamesReachTheFolderOrTheDesktop() {
        // A readable image under a name that is not the store's: still never read or opened.
        const fs::path outside = dir_->path() / "outside.png";
        test::writeFile(outside, test::encode(filled(5, 5, Qt::red), "png").toStdString());
        // The image folder lies inside the temporary folder, so "../outside.png" leads to a file
        // that really exists. Its refusal is therefore not just a failed read.
        fs::create_directory(dir_->path() / "images");
        const fs::path images = dir_->path() / "images";
        const QString good = storedName("good");
        test::writeFile(images / good.toStdString(), test::encode(filled(5, 5, Qt::red), "png").toStdString());

        // Built by hand because viewer() would take the temporary folder itself as the image
        // folder, and outside.png would then lie inside it.
        auto v = std::make_unique<ImageViewerSheetModel>(images);
        v->setOpenerForTesting([this](const QUrl& url) {
            opened_.push_back(url);
            return true;
        });
        // Indexes 0 to 3 are names the store would not give: a relative path, a file URL, a web
        // address ending in a good name, and a plain file name. Index 4 is a stored image, and
        // index 5 has the right form but no file.
        const QStringList names = {QStringLiteral("../outside.png"), QStringLiteral("file://") + QString::fromStdString(outside.string()),
                                   QStringLiteral("https://example.org/") + good, QStringLiteral("outside.png"), good,
                                   storedName("missing")};
        v->open(ImageViewerItem::make(names, 0));
        // Each pass ends with a step forward, so after the fourth the viewer stands at index 4,
        // the good image.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(settle(*v));
            QVERIFY2(v->missing() && !v->loaded(), qPrintable(v->name()));
            QVERIFY(!v->openInDefaultApplication());
            QVERIFY(v->step(+1));
        }
        QVERIFY(opened_.empty());

        QVERIFY(settle(*v));
        QVERIFY(v->loaded());
        QVERIFY(v->openInDefaultApplication());
        QCOMPARE(opened_.size(), 1u);
        QCOMPARE(opened_[0], QUrl::fromLocalFile(QString::fromStdString((images / good.toStdString()).string())));

        // A stored name whose file is gone: the load ends as missing; the desktop still gets it.
        QVERIFY(v->step(+1));
        QVERIFY(settle(*v));
        QVERIFY(v->missing());
        QVERIFY(!v->copyImage());
        QVERIFY(v->openInDefaultApplication());
        QCOMPARE(opened_.size(), 2u);
    }

    void theRecordComesFromAppState() {
        put(storedName("a"), filled(4, 4, Qt::red));
        auto v = viewer();
        QSignalSpy itemChanged(v.get(), &ImageViewerSheetModel::itemChanged);
        v->setItemVariant(QVariant::fromValue(ImageViewerItem::make({storedName("a")}, 0)));
        QCOMPARE(itemChanged.count(), 1);
        QCOMPARE(v->count(), 1);
        QVERIFY(settle(*v));
        // An empty variant closes the record: no images are left, and stepping and opening are
        // refused.
        v->setItemVariant(QVariant());
        QCOMPARE(v->count(), 0);
        QVERIFY(!v->loaded());
        QVERIFY(!v->step(+1));
        QVERIFY(!v->openInDefaultApplication());
    }
};

// The clipboard needs a GUI application object, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(ImageViewerSheetModelTest)
#include "ImageViewerSheetModelTest.moc"
