// The image viewer sheet in the real window over five stored fixture images: it opens at the
// clicked image, steps with its buttons and the arrow keys and stops at both ends, shows the
// pixel size once the image is decoded, copies the image, hands only stored files to the
// desktop, and closes with Escape and its button. Shot light and dark as image-viewer-*.png.
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <vector>

#include "TestImages.h"
#include "WindowShots.h"
#include "WindowProgram.h"
#include "model/ImageStore.h"
#include "stores/AppState.h"
#include "theme/Theme.h"

using namespace brinquell;

namespace {

struct Fixture {
    QSize size;
    QColor color;
};

// Five images of different sizes and colours; the third is the one the screenshots show.
const std::vector<Fixture> kImages = {
    {{320, 240}, QColor(200, 60, 60)},  {{480, 480}, QColor(60, 160, 80)}, {{900, 560}, QColor(40, 110, 190)},
    {{300, 700}, QColor(210, 150, 40)}, {{640, 360}, QColor(130, 70, 170)},
};

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

class ImageViewerWindowTest : public QObject {
    Q_OBJECT

public slots:
    // Stands in for the desktop: records what would have been opened.
    void handOver(const QUrl& url) { handedOver_.push_back(url); }

private:
    std::unique_ptr<test::TempDir> base_;
    std::unique_ptr<WindowProgram> program_;
    QStringList names_;
    std::vector<QUrl> handedOver_;

    QQuickWindow* window() { return program_->window(); }
    QQuickItem* item(const char* name) { return findItem(window()->contentItem(), QLatin1String(name)); }
    QString text(const char* name) {
        QQuickItem* i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    bool shown(const char* name) {
        QQuickItem* i = item(name);
        return i && i->isVisible();
    }
    void click(const char* name) {
        QQuickItem* i = item(name);
        QVERIFY2(i && i->isVisible(), name);
        QTest::mouseClick(window(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    }

    // Opens the viewer as a click on `name` in `gallery` does, and waits for the sheet.
    void open(const QString& name, const QStringList& gallery) {
        program_->appState().openImage(name, gallery);
        QTRY_VERIFY(shown("imageViewer"));
        QTRY_VERIFY(item("imageViewer")->hasActiveFocus());
    }
    void closeViewer() {
        program_->appState().setImageViewer(std::nullopt);
        QTRY_VERIFY(!item("imageViewer"));
    }
    // Waits until the image at `index` is decoded and shown.
    void waitForImage(int index) {
        const QSize size = kImages[size_t(index)].size;
        const QString expected = QStringLiteral("%1 × %2 px").arg(size.width()).arg(size.height());
        QTRY_VERIFY_WITH_TIMEOUT(shown("pixelSize") && text("pixelSize") == expected, 60000);
        QTRY_VERIFY(shown("fullImage") && item("fullImage")->property("status").toInt() == 1);  // Image.Ready
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::prepareWindowTest(base_->path());
        for (size_t i = 0; i < kImages.size(); ++i) {
            QImage image(kImages[i].size, QImage::Format_RGB32);
            image.fill(kImages[i].color);
            const QString name = test::storedName(QByteArray::number(qulonglong(i)).constData());
            test::writeFile(ImageStore::directory() / name.toStdString(), test::encode(image, "png").toStdString());
            names_ << name;
        }
        for (const char* scheme : {"file", "http", "https"}) QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "handOver");

        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        window()->resize(1320, 860);
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

    void cleanupTestCase() {
        for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        program_.reset();
    }

    void init() { handedOver_.clear(); }
    void cleanup() { closeViewer(); }

    // The sheet takes its own size inside a large window and gives way in a small one.
    void theSheetTakesItsSizeWithinTheWindow() {
        open(names_[0], names_);
        QQuickItem* sheet = item("imageViewer");
        QCOMPARE(QSizeF(sheet->width(), sheet->height()), QSizeF(1000, 620));
        window()->resize(980, 620);
        QTRY_COMPARE(QSizeF(sheet->width(), sheet->height()), QSizeF(900, 540));
        window()->resize(1320, 860);
        QTRY_COMPARE(QSizeF(sheet->width(), sheet->height()), QSizeF(1000, 620));
    }

    // From the third of five: the arrow keys and the buttons move alike, both stop at the ends,
    // and the window's record keeps the position the viewer was opened at.
    void stepsThroughTheGalleryAndStopsAtBothEnds() {
        open(names_[2], names_);
        QCOMPARE(text("imageCounter"), QStringLiteral("3 von 5"));
        waitForImage(2);

        struct Step {
            const char* action;  // a key ("left", "right") or a button's name
            int index;           // where the viewer stands afterwards
        };
        const Step steps[] = {
            {"left", 1},  {"previousImage", 0}, {"left", 0},      {"right", 1},     {"nextImage", 2},
            {"right", 3}, {"nextImage", 4},     {"right", 4},     {"left", 3},
        };
        for (const Step& step : steps) {
            const QByteArray action(step.action);
            if (action == "left" || action == "right")
                QTest::keyClick(window(), action == "left" ? Qt::Key_Left : Qt::Key_Right);
            else
                click(step.action);
            QCOMPARE(text("imageCounter"), QStringLiteral("%1 von 5").arg(step.index + 1));
            QCOMPARE(item("previousImage")->isEnabled(), step.index > 0);
            QCOMPARE(item("nextImage")->isEnabled(), step.index < 4);
            waitForImage(step.index);
        }
        QCOMPARE(program_->appState().imageViewer()->index, 2);
        QCOMPARE(program_->appState().imageViewer()->names, names_);
    }

    // A gallery that holds the clicked image twice opens at its first place.
    void opensAtTheFirstPlaceOfTheClickedImage() {
        const QStringList gallery = {names_[1], names_[3], names_[0], names_[3]};
        open(names_[3], gallery);
        QCOMPARE(text("imageCounter"), QStringLiteral("2 von 4"));
        waitForImage(3);
    }

    void copyPutsTheShownImageOnTheClipboard() {
        open(names_[4], names_);
        waitForImage(4);
        QGuiApplication::clipboard()->clear();
        click("copyImage");
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), kImages[4].size);
        QCOMPARE(copied.pixelColor(10, 10), kImages[4].color);
    }

    // One image alone has no arrows and no counter. Only a plain stored name reaches the image
    // folder or the desktop; a stored name whose file is gone still hands its place over, as a
    // click on a missing image in a file manager would. Every other name shows the placeholder
    // and nothing is opened.
    void onlyStoredNamesReachTheDesktop_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("handed");
        QTest::newRow("stored") << names_[1] << true;
        QTest::newRow("stored, file gone") << test::storedName("gone") << true;
        QTest::newRow("parent folder") << QStringLiteral("../") + names_[1] << false;
        QTest::newRow("absolute path") << QStringLiteral("/etc/hostname") << false;
        QTest::newRow("url") << QStringLiteral("https://example.org/a.png") << false;
        QTest::newRow("digest with a path") << QStringLiteral("sub/") + names_[1] << false;
        QTest::newRow("empty") << QString() << false;
    }

    void onlyStoredNamesReachTheDesktop() {
        QFETCH(QString, name);
        QFETCH(bool, handed);
        open(name, {});
        QVERIFY(!shown("imageCounter"));
        QVERIFY(!shown("previousImage"));
        QVERIFY(!shown("nextImage"));
        const bool readable = name == names_[1];
        if (readable) waitForImage(1);
        else QTRY_COMPARE(item("imagePlaceholder")->property("name").toString(), QStringLiteral("photo.badge.exclamationmark"));
        QCOMPARE(shown("imagePlaceholder"), !readable);
        QCOMPARE(shown("pixelSize"), readable);

        click("openImage");
        if (!handed) {
            QVERIFY(handedOver_.empty());
            return;
        }
        QCOMPARE(handedOver_.size(), size_t(1));
        QCOMPARE(handedOver_[0], QUrl::fromLocalFile(QString::fromStdString((ImageStore::directory() / name.toStdString()).string())));
    }

    void closesWithEscapeAndItsButton() {
        open(names_[0], names_);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!program_->appState().imageViewer());
        QTRY_VERIFY(!item("imageViewer"));

        open(names_[0], names_);
        click("closeImage");
        QTRY_VERIFY(!program_->appState().imageViewer());
        QTRY_VERIFY(!item("imageViewer"));
    }

    // The third of five, decoded: the counter, the image in the middle of its area and the
    // area's own ground around it, in both schemes.
    void screenshots() {
        open(names_[2], names_);
        waitForImage(2);
        QQuickItem* area = item("imageArea");
        test::shootWindow(*program_, QStringLiteral("image-viewer"), [&](const QImage& image, ColorScheme scheme) {
            QCOMPARE(text("imageCounter"), QStringLiteral("3 von 5"));
            const QPointF middle = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
            QVERIFY(test::nearColor(test::pixelAt(image, middle), kImages[2].color, 2));
            const QPointF ground = area->mapToScene(QPointF(area->width() / 2, 4));
            QVERIFY(test::nearColor(test::pixelAt(image, ground), test::paletteColor("codeBackground", scheme), 3));
        });
    }
};

QTEST_MAIN(ImageViewerWindowTest)
#include "ImageViewerWindowTest.moc"
