// The row actions of a transcript list: each text block of an answer is starred and collected
// by its own row id, the favourite carries the row's fields, collecting opens the collection
// panel both ways, copy puts exactly the row's text on the clipboard, and the revision the row
// bindings read moves with every change of the stores' state.
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

#include "StoreContext.h"
#include "TestSupport.h"
#include "models/TranscriptModel.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/FavoritesStore.h"
#include "transcript/RowActions.h"

using namespace brinquell;

namespace {

std::shared_ptr<const Conversation> conversation(const std::string& id) {
    auto c = std::make_shared<Conversation>();
    c->id = id;
    c->title = "Sicherung";
    c->source = ChatSource::claudeAI;
    ChatMessage prompt;
    prompt.id = "u1";
    prompt.role = ChatRole::user;
    prompt.date = Date::fromUnix(1'700'000'000);
    prompt.blocks = {MessageBlock::makeText("Erster Absatz"), MessageBlock::makeAttachment("a.txt", "x"),
                     MessageBlock::makeText("Zweiter Absatz")};
    ChatMessage answer;
    answer.id = "a1";
    answer.role = ChatRole::assistant;
    answer.blocks = {MessageBlock::makeText("Eins"), MessageBlock::makeThinking("hm"), MessageBlock::makeText("Zwei")};
    c->messages = {prompt, answer};
    return c;
}

struct Environment : test::StoreContext {
    FavoritesStore favorites;
    CollectionStore collections;
    AppState appState{&settings};
    TranscriptModel transcript;
    RowActions actions{favorites, collections, appState};
    explicit Environment(const std::filesystem::path& dir)
        : favorites(dir / "favorites.json", errors), collections(dir / "collections.json", settings, errors) {
        transcript.setConversation(conversation("c1"));
        actions.setTranscript(&transcript);
    }
};

using Change = std::function<void(Environment&)>;

}  // namespace

Q_DECLARE_METATYPE(Change)

class RowActionsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> home_;
    std::unique_ptr<Environment> env_;

private slots:
    void init() {
        home_ = std::make_unique<test::TempDir>();
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home_->path().string()));
        env_ = std::make_unique<Environment>(home_->path());
    }
    void cleanup() {
        env_.reset();
        test::settleWrites();
    }

    // Two text blocks of one answer are two rows: starring or collecting one leaves the other.
    void blocksOfOneAnswerAreKeptApart() {
        RowActions& a = env_->actions;
        a.toggleFavorite(QStringLiteral("a1#2"));
        a.toggleCollect(QStringLiteral("a1#0"));
        QVERIFY(a.isFavorite(QStringLiteral("a1#2")));
        QVERIFY(!a.isFavorite(QStringLiteral("a1#0")));
        QVERIFY(a.isCollected(QStringLiteral("a1#0")));
        QVERIFY(!a.isCollected(QStringLiteral("a1#2")));
        QVERIFY(!a.isCollected(QStringLiteral("a1")));

        const Favorite& f = env_->favorites.favorites().front();
        QCOMPARE(f.id, std::string("a1#2"));
        QCOMPARE(f.conversationId, std::string("c1"));
        QCOMPARE(f.messageId, std::string("a1"));
        QCOMPARE(f.role, ChatRole::assistant);
        QCOMPARE(f.text, std::string("Zwei"));
        QCOMPARE(f.conversationTitle, std::string("Sicherung"));
        QCOMPARE(f.source, ChatSource::claudeAI);
        QVERIFY(!f.messageDate);
        QVERIFY(f.note.empty());

        a.toggleFavorite(QStringLiteral("a1#2"));
        QVERIFY(!a.isFavorite(QStringLiteral("a1#2")));
    }

    // A prompt's favourite holds its text blocks joined by a blank line, and its date.
    void promptFavoriteTakesTheMessageText() {
        env_->actions.toggleFavorite(QStringLiteral("u1"));
        const Favorite& f = env_->favorites.favorites().front();
        QCOMPARE(f.text, std::string("Erster Absatz\n\nZweiter Absatz"));
        QCOMPARE(f.role, ChatRole::user);
        QVERIFY(f.messageDate.has_value());
    }

    // Ids the transcript lacks change nothing, also a message id that names a message's rows.
    void unknownRowsAreLeftAlone() {
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        for (const char* id : {"a1", "nichts", ""}) {
            env_->actions.toggleFavorite(QString::fromLatin1(id));
            env_->actions.copy(QString::fromLatin1(id));
        }
        QVERIFY(env_->favorites.favorites().empty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    }

    // Collecting and taking out both open the collection panel.
    void collectingOpensThePanelBothWays() {
        for (bool collected : {true, false}) {
            env_->appState.setShowCollection(false);
            env_->actions.toggleCollect(QStringLiteral("u1"));
            QCOMPARE(env_->actions.isCollected(QStringLiteral("u1")), collected);
            QVERIFY(env_->appState.showCollection());
        }
    }

    void copyReplacesTheClipboardWithTheRowText() {
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        env_->actions.copy(QStringLiteral("u1"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Erster Absatz\n\nZweiter Absatz"));
        env_->actions.copy(QStringLiteral("a1#0"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Eins"));
    }

    // The rows' bindings follow the stores and the shown conversation: every change that can
    // turn a symbol tells them.
    void revisionFollowsTheStores() {
        QSignalSpy changed(&env_->actions, &RowActions::changed);
        const std::function<void()> changes[] = {
            [&] { env_->actions.toggleFavorite(QStringLiteral("u1")); },
            [&] { env_->actions.toggleCollect(QStringLiteral("u1")); },
            [&] { env_->collections.create(QStringLiteral("Zweite")); },
            [&] { env_->transcript.setConversation(conversation("c2")); },
        };
        for (const auto& change : changes) {
            const int before = env_->actions.revision();
            changed.clear();
            change();
            QVERIFY(!changed.isEmpty());
            QVERIFY(env_->actions.revision() > before);
        }
    }

    // The rows' marks are roles of the transcript's blocks: a change of the stores reaches exactly
    // the blocks of the rows whose mark changed, through dataChanged of that role alone, and the
    // roles then read the new state.
    void marksReachOnlyTheRowsTheyChange_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("role");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QStringList>("marked");
        using E = Environment&;
        const int fav = TranscriptModel::IsFavoriteRole, col = TranscriptModel::IsCollectedRole;
        QTest::newRow("star an answer block")
            << Change([](E e) { e.actions.toggleFavorite(QStringLiteral("a1#2")); }) << fav
            << QStringList{"a1#2"} << QStringList{"a1#2"};
        QTest::newRow("take a star away")
            << Change([](E e) {
                   e.actions.toggleFavorite(QStringLiteral("u1"));
                   e.actions.toggleFavorite(QStringLiteral("a1#0"));
                   e.actions.toggleFavorite(QStringLiteral("u1"));
               })
            << fav << QStringList{"u1", "a1#0", "u1"} << QStringList{"a1#0"};
        QTest::newRow("collect a prompt")
            << Change([](E e) { e.actions.toggleCollect(QStringLiteral("u1")); }) << col
            << QStringList{"u1"} << QStringList{"u1"};
        QTest::newRow("collect the chat whole")
            << Change([](E e) {
                   e.actions.toggleCollect(QStringLiteral("a1#0"));
                   e.collections.add(QStringLiteral("c1"));
               })
            << col << QStringList{"a1#0", "u1", "a1#a1", "a1#2"} << QStringList{"u1", "a1#0", "a1#a1", "a1#2"};
        QTest::newRow("another collection becomes active")
            << Change([](E e) {
                   e.actions.toggleCollect(QStringLiteral("a1#2"));
                   e.collections.create(QStringLiteral("Zweite"));
               })
            << col << QStringList{"a1#2", "a1#2"} << QStringList{};
        QTest::newRow("a star of another chat's row")
            << Change([](E e) {
                   Favorite f;
                   f.id = "x9#0";
                   f.conversationId = "c9";
                   e.favorites.toggle(f);
               })
            << fav << QStringList{} << QStringList{};
    }

    void marksReachOnlyTheRowsTheyChange() {
        QFETCH(Change, change);
        QFETCH(int, role);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, marked);
        TranscriptModel& model = env_->transcript;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList seen;
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                    QCOMPARE(roles, QList<int>{role});
                    // Each row once per signal, however many blocks it has.
                    QStringList rows;
                    for (int r = from.row(); r <= to.row(); ++r) {
                        const QString id = model.index(r).data(TranscriptModel::RowIdRole).toString();
                        if (!rows.contains(id)) rows << id;
                    }
                    seen += rows;
                });
        change(*env_);
        // Runs of rows may come in one signal; the rows themselves are what counts.
        QStringList sortedSeen = seen, sortedChanged = changed;
        sortedSeen.sort();
        sortedChanged.sort();
        QCOMPARE(sortedSeen, sortedChanged);
        QStringList now;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString id = model.index(r).data(TranscriptModel::RowIdRole).toString();
            if (model.index(r).data(role).toBool() && !now.contains(id)) now << id;
        }
        QStringList sortedMarked = marked;
        now.sort();
        sortedMarked.sort();
        QCOMPARE(now, sortedMarked);
        disconnect(&model, &QAbstractItemModel::dataChanged, this, nullptr);
    }

    // The collection keys a picked row by its conversation too.
    void collectedIsPerConversation() {
        env_->actions.toggleCollect(QStringLiteral("u1"));
        env_->transcript.setConversation(conversation("c2"));
        QVERIFY(!env_->actions.isCollected(QStringLiteral("u1")));
        env_->transcript.setConversation(conversation("c1"));
        QVERIFY(env_->actions.isCollected(QStringLiteral("u1")));
    }
};

QTEST_MAIN(RowActionsTest)
#include "RowActionsTest.moc"
