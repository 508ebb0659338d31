// The image viewer's decoded image reaches its Image item through a provider, without a second
// read of the file, and only while that viewer shows it.
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "TestImages.h"
#include "TestSupport.h"
#include "ViewerImageProvider.h"
#include "screens/ImageViewerSheetModel.h"

using namespace brinquell;

// One test walks a single image through its life: stored as a file, opened by the viewer, fetched
// by id from the provider, then gone with the viewer.
class ViewerImageProviderTest : public QObject {
    Q_OBJECT

private slots:
    void theProviderHandsOutWhatTheViewerShows() {
        test::TempDir dir;
        const QString name = test::storedName("a");
        test::writeFile(dir.path() / name.toStdString(), test::encode(test::sample(), "png").toStdString());
        auto viewer = std::make_unique<ImageViewerSheetModel>(dir.path());
        QVERIFY(viewer->imageSource().isEmpty());
        QSignalSpy changed(viewer.get(), &ImageViewerSheetModel::imageChanged);
        // The loop tests loaded() before each wait, so an image that is ready early needs no
        // further signal, and a change that comes before loading ends just waits again.
        viewer->open(ImageViewerItem::make({name}, 0));
        while (!viewer->loaded()) QVERIFY(changed.wait(120000));

        const QString prefix = QStringLiteral("image://viewer/");
        QVERIFY(viewer->imageSource().startsWith(prefix));
        const QString id = viewer->imageSource().mid(prefix.size());
        // The provider is given no viewer: the id alone has to lead it to the image.
        ViewerImageProvider provider;
        QSize size;
        QCOMPARE(provider.requestImage(id, &size, QSize()), viewer->image());
        QCOMPARE(size, QSize(40, 20));
        // The requested size is a box to fit, with proportions kept: 40x20 into 20x20 halves both
        // sides, giving 20x10.
        QCOMPARE(provider.requestImage(id, &size, QSize(20, 20)).size(), QSize(20, 10));

        // The id was copied out earlier, so it can still be asked for once the viewer is
        // destroyed.
        viewer.reset();
        QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
    }
};

QTEST_MAIN(ViewerImageProviderTest)
#include "ViewerImageProviderTest.moc"
