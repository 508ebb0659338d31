// The transcript's building blocks as the row views will use them from QML: the types are
// known to the module, bind without warnings, and the image providers only serve stored names.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include "TableSliceWriter.h"
#include "TestImages.h"
#include "TestSupport.h"
#include "WindowProgram.h"
#include "markdown/BlockKind.h"
#include "markdown/BlockMetrics.h"
#include "model/ImageStore.h"
#include "stores/AppState.h"

using namespace brinquell;

namespace {

// Long enough for a worker on a busy machine; the waits end as soon as the condition holds.
constexpr int kWait = 60000;

// Two tests load this scene and find its parts by objectName. A delegate is named "row" plus its
// kind number, which picks out one row only because the text holds one heading and one code block.
// The "stored" image starts without a source and gets it from the test, while "shown" follows the
// viewer model.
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

// Six text edits, each with its own writer in the property `slice`. The writer has a `slice`
// property too, which takes the cells, so a test goes through two properties of the same name.
const char* kTables = R"(
import QtQuick
import Brinquell

Column {
    Repeater {
        model: 6
        delegate: TextEdit {
            id: edit
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            readOnly: true
            readonly property TableSliceWriter slice: TableSliceWriter { target: edit }
        }
    }
}
)";

// A delegate of the scene by name: delegates hang in the item tree, not always the object tree.
QObject* row(QObject* scene, const QString& name) {
    // Direct children are enough, since a Repeater parents its delegates to its own parent, here
    // the scene's root. The object passed in has to be a QQuickItem, as the cast result is used
    // straight away.
    for (QQuickItem* child : qobject_cast<QQuickItem*>(scene)->childItems())
        if (child->objectName() == name) return child;
    return nullptr;
}

}  // namespace

// Each test builds its own program, component and scene, in that order. Locals are destroyed in
// reverse, so the scene goes before the engine it runs in. Only the temporary directory is shared
// between the tests.
class TranscriptTypesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;

private slots:
    // Qt Test runs this once before the first test, so the environment is set up before any
    // WindowProgram is made.
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::isolateEnvironment(base_->path());
    }

    void theBlocksBindFromQml() {
        // The pattern matches every message, so any warning fails the test. It has to be set
        // before the scene loads, or warnings from its first bindings would slip by.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        WindowProgram program(false);
        QQmlComponent component(&program.engine());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/TranscriptTypesTest.qml")));
        // Errors in compiling the scene show up here, those in creating its objects at the check
        // after create().
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> scene(component.create());
        QVERIFY2(scene, qPrintable(component.errorString()));

        QCOMPARE(scene->property("initial").toString(), QStringLiteral("A"));
        // Three names with a limit of 2 leave one over, hence "+1".
        QCOMPARE(scene->property("overflow").toString(), QStringLiteral("+1"));
        QCOMPARE(scene->property("headingKind").toInt(), int(BlockKind::Heading));

        auto* blocks = scene->findChild<QObject*>(QStringLiteral("blocks"));
        QVERIFY(blocks);
        // The heading and the fenced code make two blocks. They arrive after creation, so both the
        // count and `ready` are waited for before any row is looked up.
        QTRY_COMPARE_WITH_TIMEOUT(blocks->property("count").toInt(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(blocks->property("ready").toBool(), kWait);
        QObject* code = row(scene.get(), QStringLiteral("row%1").arg(int(BlockKind::Code)));
        QVERIFY(code);
        QCOMPARE(code->property("plainText").toString(), QStringLiteral("let x = 1"));
        // The code has to appear in one piece: markup between its characters would break this
        // match.
        QVERIFY(code->property("styledText").toString().contains(QStringLiteral("let x = 1")));

        // A search restyles the rows in place.
        scene->setProperty("query", QStringLiteral("titel"));
        QTRY_VERIFY_WITH_TIMEOUT(blocks->property("ready").toBool(), kWait);
        QObject* heading = row(scene.get(), QStringLiteral("row%1").arg(int(BlockKind::Heading)));
        // The query "titel" has to mark "Titel", so case must not matter. The row is looked up
        // once and then polled, which works because its delegate stays while the styled text
        // changes.
        QTRY_VERIFY_WITH_TIMEOUT(heading->property("styledText").toString().contains(QStringLiteral("background-color")), kWait);

        auto* entry = scene->findChild<QObject*>(QStringLiteral("entry"));
        QVERIFY(QMetaObject::invokeMethod(entry, "toggle"));
        QVERIFY(entry->property("expanded").toBool());
    }

    void theImageProvidersServeOnlyStoredNames() {
        // The lookahead lets through just the warnings that contain "QML Image: no image", which
        // the refused name below is expected to cause; any other warning still fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!.*QML Image: no image).*")));
        const QString good = test::storedName("qml");
        test::writeFile(ImageStore::directory() / good.toStdString(), test::encode(test::sample(), "png").toStdString());
        // A real, readable image one level above the store: when loading it fails further down, a
        // missing file cannot be the reason.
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
        // With the slash written as %2F, ".." is not a path segment of its own that URL handling
        // could fold away. The same item showed a picture just before, so the error status has to
        // come from this source.
        stored->setProperty("source", QStringLiteral("image://thumbnail/..%2Foutside.png"));
        QTRY_COMPARE_WITH_TIMEOUT(stored->property("status").toInt(), error, kWait);

        // A click on a thumbnail opens the viewer, which shows the decoded image.
        program.appState().openImage(good);
        auto* viewer = scene->findChild<QObject*>(QStringLiteral("viewer"));
        QTRY_VERIFY_WITH_TIMEOUT(viewer->property("loaded").toBool(), kWait);
        QCOMPARE(viewer->property("pixelSizeText").toString(), QStringLiteral("40 × 20 px"));
        auto* shown = scene->findChild<QObject*>(QStringLiteral("shown"));
        QTRY_COMPARE_WITH_TIMEOUT(shown->property("status").toInt(), ready, kWait);
        // "shown" sets no sourceSize, so its implicit width is that of the full image, 40 as in
        // the size text.
        QCOMPARE(shown->property("implicitWidth").toReal(), 40.0);

        // Here the name goes to the viewer with a plain slash, not through an image URL. The
        // viewer has to report it missing and leave its source empty.
        program.appState().openImage(QStringLiteral("../outside.png"));
        QTRY_VERIFY_WITH_TIMEOUT(viewer->property("missing").toBool(), kWait);
        QVERIFY(viewer->property("imageSource").toString().isEmpty());
    }

    // Table slices given their cells in one turn are written a turn's share of cells at a time,
    // the first at once however big; one waiting shows nothing at its expected height and, when
    // its turn comes, the cells it was given last.
    void tableSlicesMadeTogetherAreWrittenAFewATurn() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        WindowProgram program(false);
        QQmlComponent component(&program.engine());
        component.setData(kTables, QUrl(QStringLiteral("qrc:/TranscriptTypesTest.qml")));
        std::unique_ptr<QObject> scene(component.create());
        QVERIFY2(scene, qPrintable(component.errorString()));
        // Builds a slice of one row, with one width of 50 for each cell so that both lists stay
        // the same length.
        auto sliceOf = [](int columns, const std::string& cell) {
            BlockMetrics::TableSlice slice;
            slice.size = 14;
            slice.rows.emplace_back();
            for (int c = 0; c < columns; ++c) {
                slice.rows.back().push_back(StyledText::fromPlain(cell));
                slice.widths.push_back(50);
            }
            return QVariant::fromValue(slice);
        };
        QList<QQuickItem*> edits = qobject_cast<QQuickItem*>(scene.get())->childItems();
        // The Repeater is itself a child item of the Column and has to be dropped to leave the six
        // edits.
        edits.removeIf([](QQuickItem* item) { return !item->inherits("QQuickTextEdit"); });
        QCOMPARE(edits.size(), 6);
        auto text = [](QQuickItem* edit) { return edit->property("slice").value<TableSliceWriter*>(); };
        // Three quarters of a turn's share, so two such slices never fit in one turn: with a share
        // of 100 they would need 150 cells.
        const int wide = TableSliceWriter::kCellsPerTurn * 3 / 4;
        for (QQuickItem* edit : edits) text(edit)->setProperty("slice", sliceOf(wide, "a"));
        // Nothing has returned to the event loop since the slices were set, so the first must be
        // written already and the other five still waiting.
        QVERIFY(text(edits[0])->filled());
        QVERIFY(edits[0]->property("length").toInt() > 0);
        for (int i = 1; i < edits.size(); ++i) {
            QVERIFY(!text(edits[i])->filled());
            QCOMPARE(edits[i]->property("length").toInt(), 0);
            // More than the padding above and below, so the expected height already allows for the
            // text.
            QVERIFY(text(edits[i])->expectedHeight() > 2 * BlockMetrics::kCellPaddingV);
        }
        // Given other cells while it waits, a slice writes those.
        text(edits[5])->setProperty("slice", sliceOf(wide, "neu"));
        // The waiting runs the event loop, which gives the remaining slices their turns.
        QTRY_VERIFY(std::all_of(edits.begin(), edits.end(), [&](QQuickItem* edit) { return text(edit)->filled(); }));
        QVERIFY(edits[5]->property("text").toString().contains(QStringLiteral("neu")));
        // This slice had to wait, so its expected height stood in for the real one; the two may
        // differ by 2 at most, or the layout would jump once the cells are written.
        const qreal expected = text(edits[1])->expectedHeight();
        QVERIFY2(qAbs(edits[1]->property("implicitHeight").toReal() - expected) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(edits[1]->property("implicitHeight").toReal()).arg(expected)));
        // Small slices share a turn.
        for (QQuickItem* edit : edits) text(edit)->setProperty("slice", sliceOf(2, "b"));
        // Six slices of two cells are 12 in all. The check does not wait, so none of them may be
        // left for a later turn.
        QVERIFY(std::all_of(edits.begin(), edits.end(), [&](QQuickItem* edit) { return text(edit)->filled(); }));
    }
};

QTEST_MAIN(TranscriptTypesTest)
#include "TranscriptTypesTest.moc"
