// The transcript's building blocks as the row views will use them from QML: the types are
// known to the module, bind without warnings, and the image providers only serve stored names.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include "TestImages.h"
#include "TestSupport.h"
#include "WindowProgram.h"
#include "markdown/BlockKind.h"
#include "model/ImageStore.h"
#include "stores/AppState.h"

using namespace brinquell;

namespace {

// Long enough for a worker on a busy machine; the waits end as soon as the condition holds.
constexpr int kWait = 60000;

const char* kScene = R"(
import QtQuick
import Brinquell

Item {
    id: scene
    property string query: ""
    readonly property string initial: TranscriptParts.avatarInitial
    readonly property string overflow: TranscriptParts.stripOverflow(["a", "b", "c"], 2)
    readonly property int headingKind: BlockKind.Heading

    MarkdownText { id: inlineStyle; monoFamily: "JetBrains Mono" }
    MarkdownBlockModel {
        id: blocks
        objectName: "blocks"
        text: "# Titel\n\n```\nlet x = 1\n```"
        highlight: scene.query
        inlineStyle: inlineStyle
    }
    Repeater {
        objectName: "rows"
        model: blocks
        delegate: Item {
            required property int kind
            required property string styledText
            required property string plainText
            required property font font
            objectName: "row" + kind
        }
    }
    RowViewState { id: rowState; objectName: "rowState" }
    RowViewStateEntry { id: entry; objectName: "entry"; store: rowState; key: "a1#0/code/0" }
    ImageViewerSheetModel { id: viewer; objectName: "viewer"; item: AppState.imageViewer }
    Image { objectName: "stored"; asynchronous: true; sourceSize.height: 40 }
    Image { objectName: "shown"; source: viewer.imageSource }
}
)";

// A delegate of the scene by name: delegates hang in the item tree, not always the object tree.
QObject* row(QObject* scene, const QString& name) {
    for (QQuickItem* child : qobject_cast<QQuickItem*>(scene)->childItems())
        if (child->objectName() == name) return child;
    return nullptr;
}

}  // namespace

class TranscriptTypesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::isolateEnvironment(base_->path());
    }

    void theBlocksBindFromQml() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        WindowProgram program(false);
        QQmlComponent component(&program.engine());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/TranscriptTypesTest.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> scene(component.create());
        QVERIFY2(scene, qPrintable(component.errorString()));

        QCOMPARE(scene->property("initial").toString(), QStringLiteral("A"));
        QCOMPARE(scene->property("overflow").toString(), QStringLiteral("+1"));
        QCOMPARE(scene->property("headingKind").toInt(), int(BlockKind::Heading));

        auto* blocks = scene->findChild<QObject*>(QStringLiteral("blocks"));
        QVERIFY(blocks);
        QTRY_COMPARE_WITH_TIMEOUT(blocks->property("count").toInt(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(blocks->property("ready").toBool(), kWait);
        QObject* code = row(scene.get(), QStringLiteral("row%1").arg(int(BlockKind::Code)));
        QVERIFY(code);
        QCOMPARE(code->property("plainText").toString(), QStringLiteral("let x = 1"));
        QVERIFY(code->property("styledText").toString().contains(QStringLiteral("let x = 1")));

        // A search restyles the rows in place.
        scene->setProperty("query", QStringLiteral("titel"));
        QTRY_VERIFY_WITH_TIMEOUT(blocks->property("ready").toBool(), kWait);
        QObject* heading = row(scene.get(), QStringLiteral("row%1").arg(int(BlockKind::Heading)));
        QTRY_VERIFY_WITH_TIMEOUT(heading->property("styledText").toString().contains(QStringLiteral("background-color")), kWait);

        auto* entry = scene->findChild<QObject*>(QStringLiteral("entry"));
        QVERIFY(QMetaObject::invokeMethod(entry, "toggle"));
        QVERIFY(entry->property("expanded").toBool());
    }

    void theImageProvidersServeOnlyStoredNames() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!.*QML Image: no image).*")));
        const QString good = test::storedName("qml");
        test::writeFile(ImageStore::directory() / good.toStdString(), test::encode(test::sample(), "png").toStdString());
        test::writeFile(ImageStore::directory().parent_path() / "outside.png",
                        test::encode(test::sample(), "png").toStdString());

        WindowProgram program(false);
        QQmlComponent component(&program.engine());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/TranscriptTypesTest.qml")));
        std::unique_ptr<QObject> scene(component.create());
        QVERIFY2(scene, qPrintable(component.errorString()));
        auto* stored = scene->findChild<QObject*>(QStringLiteral("stored"));
        constexpr int ready = 1, error = 3;   // Image.Ready, Image.Error

        stored->setProperty("source", QStringLiteral("image://thumbnail/") + good);
        QTRY_COMPARE_WITH_TIMEOUT(stored->property("status").toInt(), ready, kWait);
        stored->setProperty("source", QStringLiteral("image://thumbnail/..%2Foutside.png"));
        QTRY_COMPARE_WITH_TIMEOUT(stored->property("status").toInt(), error, kWait);

        // A click on a thumbnail opens the viewer, which shows the decoded image.
        program.appState().openImage(good);
        auto* viewer = scene->findChild<QObject*>(QStringLiteral("viewer"));
        QTRY_VERIFY_WITH_TIMEOUT(viewer->property("loaded").toBool(), kWait);
        QCOMPARE(viewer->property("pixelSizeText").toString(), QStringLiteral("40 × 20 px"));
        auto* shown = scene->findChild<QObject*>(QStringLiteral("shown"));
        QTRY_COMPARE_WITH_TIMEOUT(shown->property("status").toInt(), ready, kWait);
        QCOMPARE(shown->property("implicitWidth").toReal(), 40.0);

        program.appState().openImage(QStringLiteral("../outside.png"));
        QTRY_VERIFY_WITH_TIMEOUT(viewer->property("missing").toBool(), kWait);
        QVERIFY(viewer->property("imageSource").toString().isEmpty());
    }
};

QTEST_MAIN(TranscriptTypesTest)
#include "TranscriptTypesTest.moc"
