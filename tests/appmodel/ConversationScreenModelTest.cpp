// The state behind a shown conversation: it follows the library's value of its conversation in
// place, marks rows for a moment (each mark ends only itself), and collects the chat whole.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "FakeScrollSurface.h"
#include "StoreContext.h"
#include "TestSupport.h"
#include "flows/ScriptedDialogs.h"
#include "screens/ConversationScreenModel.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/LibraryStore.h"
#include "stores/RowViewState.h"
#include "stores/Settings.h"

using namespace brinquell;

namespace {

ChatMessage message(std::string id, ChatRole role, std::string text) {
    ChatMessage m;
    m.id = std::move(id);
    m.role = role;
    m.blocks.push_back(MessageBlock::makeText(std::move(text)));
    return m;
}

MessageBlock tool(std::string summary) {
    ToolCall call;
    call.id = "t-" + summary;
    call.name = "Bash";
    call.summary = std::move(summary);
    return MessageBlock::makeTool(std::move(call));
}

Conversation session(int turns) {
    Conversation c;
    c.id = "code:s1";
    c.title = "Sitzung";
    c.updatedAt = Date::fromUnix(1000.0 + turns);
    for (int t = 0; t < turns; ++t) {
        c.messages.push_back(message("q" + std::to_string(t), ChatRole::user, "Frage " + std::to_string(t)));
        c.messages.push_back(message("a" + std::to_string(t), ChatRole::assistant, "Antwort " + std::to_string(t)));
    }
    return c;
}

struct World {
    test::TempDir dir;
    test::StoreContext context;
    LibraryStore library{context.settings, context.errors};
    CollectionStore collections{dir.path() / "collections.json", context.settings, context.errors};
    AppState state;
    ScriptedDialogs dialogs;
    // The list the positioner moves, once asked for (it outlives the screen model).
    std::unique_ptr<test::FakeList> list;
    ConversationScreenModel screen;
    // The flash marks' ends, run when the test says.
    std::vector<std::function<void()>> ends;

    explicit World(Conversation shown = session(3)) {
        library.setConversationsForTesting({{"code:s1", std::make_shared<const Conversation>(std::move(shown))}});
        screen.setSettings(&context.settings);
        screen.follow(library, collections, state, dialogs, context.errors, dir.path() / "raw", dir.path());
        screen.setScheduleForTesting([this](int, std::function<void()> end) { ends.push_back(std::move(end)); });
        screen.setConversationId(QStringLiteral("code:s1"));
    }

    // A fake list of the transcript's rows, made, that the positioner moves from now on.
    test::FakeList& surface() {
        list = std::make_unique<test::FakeList>(screen.transcript()->rowCount());
        list->made = true;
        screen.positioner()->setSurface(list.get());
        return *list;
    }
};

}  // namespace

class ConversationScreenModelTest : public QObject {
    Q_OBJECT

private slots:
    // A grown value of the shown session reaches the rows in place: inserted, never reset, and
    // the view hears before and after.
    void aGrownSessionIsAppliedInPlace() {
        World w;
        QVERIFY(w.screen.loaded());
        QAbstractItemModelTester tester(w.screen.transcript(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(int(w.screen.transcript()->rows().size()), 6);
        QSignalSpy reset(w.screen.transcript(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(w.screen.transcript(), &QAbstractItemModel::rowsInserted);
        QSignalSpy before(&w.screen, &ConversationScreenModel::aboutToGrow);
        QSignalSpy after(&w.screen, &ConversationScreenModel::grew);

        w.library.setConversationsForTesting({{"code:s1", std::make_shared<const Conversation>(session(4))}});
        QCOMPARE(int(w.screen.transcript()->rows().size()), 8);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(before.count(), 1);
        QCOMPARE(after.count(), 1);
        QCOMPARE(w.screen.rowIdAt(7), QStringLiteral("a3#0"));

        // Another conversation changing leaves the shown one alone.
        w.library.setConversationsForTesting({{"code:s1", std::make_shared<const Conversation>(session(4))},
                                             {"code:s2", std::make_shared<const Conversation>(session(1))}});
        QCOMPARE(after.count(), 1);
    }

    // Where the column goes: nothing moves before the rows are laid out; then to the first match
    // of the query (the block that shows it), marked; a step moves to the next match with
    // wrap-around, marked; with one match a step moves nothing.
    void theColumnGoesToTheFirstMatchAndStepsThroughTheMatches() {
        World w;
        w.surface();
        QSignalSpy matched(&w.screen, &ConversationScreenModel::queryMatched);
        w.library.setQuery(QStringLiteral("antwort"));
        QTRY_COMPARE(matched.count(), 1);
        QCOMPARE(w.screen.positioner()->heldRow(), -1);
        QVERIFY(w.screen.flashRow().isEmpty());

        w.screen.positioner()->frameLaidOut();
        auto* t = w.screen.transcript();
        QCOMPARE(w.screen.positioner()->heldRow(), t->firstBlockOf(1));
        QCOMPARE(w.screen.flashRow(), QStringLiteral("a0#0"));
        w.screen.step(1);
        QCOMPARE(w.screen.positioner()->heldRow(), t->firstBlockOf(3));
        QCOMPARE(w.screen.flashRow(), QStringLiteral("a1#0"));
        w.screen.step(-2);
        QCOMPARE(w.screen.positioner()->heldRow(), t->firstBlockOf(5));
        QCOMPARE(w.screen.matchText(), QStringLiteral("3 von 3"));

        // One match: a step changes nothing.
        w.library.setQuery(QStringLiteral("frage 1"));
        QTRY_COMPARE(matched.count(), 2);
        QCOMPARE(w.screen.positioner()->heldRow(), t->firstBlockOf(2));
        w.screen.positioner()->readerMoved();
        w.screen.step(1);
        QCOMPARE(w.screen.positioner()->heldRow(), -1);
        QCOMPARE(w.screen.matchText(), QStringLiteral("1 von 1"));
    }

    // A scroll target set before the rows are laid out wins over the first match: its row is
    // centred and marked once they are, and the target is cleared.
    void aScrollTargetBeforeOpeningWinsOverTheFirstMatch() {
        World w;
        w.surface();
        QSignalSpy matched(&w.screen, &ConversationScreenModel::queryMatched);
        w.library.setQuery(QStringLiteral("antwort"));
        QTRY_COMPARE(matched.count(), 1);
        w.state.setScrollTarget(QStringLiteral("a2"));
        QCOMPARE(w.state.scrollTarget(), std::optional<QString>(QStringLiteral("a2")));
        w.screen.positioner()->frameLaidOut();
        QCOMPARE(w.screen.positioner()->heldRow(), w.screen.transcript()->firstBlockOf(5));
        QCOMPARE(w.screen.flashRow(), QStringLiteral("a2#0"));
        QVERIFY(!w.state.scrollTarget().has_value());
        // Once opened, a target is followed as it comes.
        w.state.setScrollTarget(QStringLiteral("q0"));
        QCOMPARE(w.screen.positioner()->heldRow(), 0);
        QCOMPARE(w.screen.flashRow(), QStringLiteral("q0"));
    }

    // A match in a tool group while tool rows are hidden switches them on and opens the group
    // before the jump, so that the place held is the one its steps leave.
    void aMatchInAHiddenToolGroupShowsTheToolRows() {
        Conversation c = session(2);
        c.messages.edit(1).blocks.push_back(tool("grep sternwarte"));
        World w(std::move(c));
        RowViewState rowState;
        w.screen.transcript()->setRowState(&rowState);
        w.context.settings.setShowActivity(false);
        w.surface();
        w.screen.positioner()->frameLaidOut();
        QSignalSpy matched(&w.screen, &ConversationScreenModel::queryMatched);
        w.library.setQuery(QStringLiteral("sternwarte"));
        QTRY_COMPARE(matched.count(), 1);
        QVERIFY(w.screen.currentMatchIsActivity());
        QVERIFY(w.context.settings.showActivity());
        const int row = w.screen.transcript()->currentMatchRow();
        QVERIFY(rowState.isExpanded(QString::fromStdString(w.screen.transcript()->rows()[std::size_t(row)].id)));
        QCOMPARE(w.screen.positioner()->heldRow(), w.screen.transcript()->currentMatchBlock());
        w.screen.transcript()->setRowState(nullptr);
    }

    // At the bottom, a grown session is followed there; scrolled up, it is not.
    void aGrownSessionIsFollowedFromTheBottomOnly() {
        World w;
        test::FakeList& list = w.surface();
        w.screen.positioner()->frameLaidOut();
        list.y = list.bottom();
        w.screen.positioner()->geometryChanged();
        QVERIFY(w.screen.positioner()->atBottom());
        w.library.setConversationsForTesting({{"code:s1", std::make_shared<const Conversation>(session(4))}});
        list.heights.resize(std::size_t(w.screen.transcript()->rowCount()), 100);
        QCOMPARE(w.screen.positioner()->heldRow(), TranscriptPositioner::kBottom);

        list.finishMove(*w.screen.positioner());
        w.screen.positioner()->readerMoved();
        list.y = 0;
        w.screen.positioner()->geometryChanged();
        w.library.setConversationsForTesting({{"code:s1", std::make_shared<const Conversation>(session(5))}});
        QCOMPARE(w.screen.positioner()->heldRow(), -1);
        QCOMPARE(list.y, 0.0);
    }

    // Each mark ends only itself: the same row marked twice ends with the first timer; a mark of
    // another row meanwhile stays until its own end.
    void aFlashEndsOnlyItself() {
        World w;
        const QString a = w.screen.rowIdAt(0), b = w.screen.rowIdAt(1);
        w.screen.flash(a);
        w.screen.flash(a);
        QCOMPARE(w.screen.flashRow(), a);
        w.ends.at(0)();
        QCOMPARE(w.screen.flashRow(), QString());

        w.ends.clear();
        w.screen.flash(a);
        w.screen.flash(b);
        w.ends.at(0)();
        QCOMPARE(w.screen.flashRow(), b);
        w.ends.at(1)();
        QCOMPARE(w.screen.flashRow(), QString());
    }

    // "Sammeln" puts the chat in whole and opens the panel; "Gesammelt" takes it out and opens
    // the panel as well.
    void collectingTogglesTheWholeChat() {
        World w;
        QSignalSpy collected(&w.screen, &ConversationScreenModel::isCollectedChanged);
        QVERIFY(!w.screen.isCollected());
        w.screen.toggleCollect();
        QVERIFY(w.screen.isCollected());
        QVERIFY(w.collections.contains(QStringLiteral("code:s1")));
        QVERIFY(w.state.showCollection());
        w.state.setShowCollection(false);
        w.screen.toggleCollect();
        QVERIFY(!w.screen.isCollected());
        QVERIFY(w.state.showCollection());
        QCOMPARE(collected.count(), 2);
    }

    // A scroll target naming a message reaches its first row and is cleared; one naming nothing
    // stays set.
    void scrollTargets() {
        World w;
        w.state.setScrollTarget(QStringLiteral("a1"));
        QCOMPARE(w.screen.takeScrollTarget(), 3);
        QVERIFY(!w.state.scrollTarget().has_value());
        w.state.setScrollTarget(QStringLiteral("keine"));
        QCOMPARE(w.screen.takeScrollTarget(), -1);
        QCOMPARE(w.state.scrollTarget(), std::optional<QString>(QStringLiteral("keine")));
    }
};

QTEST_MAIN(ConversationScreenModelTest)
#include "ConversationScreenModelTest.moc"
