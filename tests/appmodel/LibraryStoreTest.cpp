// The library store over a temporary data directory: loading and its status texts, merging,
// importing, the debounced search and the visible list.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "StoreContext.h"
#include "TestSupport.h"
#include "platform/AppPaths.h"
#include "archive/CodeArchive.h"
#include "model/ClaudeAIImporter.h"
#include "platform/SettingsFile.h"
#include "stores/LibraryStore.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

// A claude.ai conversations file with one conversation per (uuid, text).
std::string conversationsJson(const std::vector<std::pair<std::string, std::string>>& chats) {
    // Values are pasted in unescaped, so texts must hold no quotes or backslashes. The pair same-1
    // and "aus claude.ai" becomes a conversation named "Chat same-1" with one human message,
    // same-1-m; no pairs give an empty array.
    std::string out = "[";
    for (std::size_t i = 0; i < chats.size(); ++i) {
        if (i) out += ",";
        out += R"({"uuid":")" + chats[i].first + R"(","name":"Chat )" + chats[i].first +
               R"(","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-02T10:00:00Z","chat_messages":[)"
               R"({"uuid":")" + chats[i].first + R"(-m","sender":"human","text":")" + chats[i].second +
               R"(","created_at":"2026-01-01T10:00:00Z"}]})";
    }
    return out + "]";
}

// The source is claudeCode whatever the id looks like. That lets a test put a Claude Code
// conversation under an id beginning with ai: and so provoke a clash with an imported one.
Conversation archivedConversation(const std::string& id, bool automated, const std::string& text) {
    Conversation c;
    c.id = id;
    c.source = ChatSource::claudeCode;
    c.title = "Archiviert " + id;
    c.createdAt = Date{800000000};
    c.updatedAt = Date{800000100};
    c.automated = automated;
    ChatMessage m;
    m.id = id + "-m";
    m.role = ChatRole::user;
    m.blocks.push_back(MessageBlock::makeText(text));
    c.messages.push_back(m);
    return c;
}

// Puts a conversation into the archive as if its session file had been read once and is gone.
void addArchived(const Conversation& c) {
    // The manifest is read back, extended and rewritten, so several calls in one test add up;
    // starting from an empty one would drop the earlier entries.
    auto dir = AppPaths::subdir("code-archive");
    CodeArchive::Manifest manifest;
    if (fs::exists(CodeArchive::manifestPath(dir)))
        manifest = CodeArchive::decodeManifest(test::readFile(CodeArchive::manifestPath(dir))).value();
    // The session file a Claude Code conversation comes from is named after it.
    const bool code = c.id.rfind("code:", 0) == 0;
    // Dropping the five characters of the prefix turns code:bot into
    // /nonexistent/project/bot.jsonl; an id such as ai:same-1 goes in whole. The folder does not
    // exist, so a load can find the conversation in the archive only.
    std::string path = "/nonexistent/project/" + (code ? c.id.substr(5) : c.id) + ".jsonl";
    manifest[path] = CodeArchive::Entry{path, Date{800000000}, 10, c.id, CodeArchive::kCurrentVersion};
    test::writeFile(CodeArchive::manifestPath(dir), CodeArchive::encodeManifest(manifest));
    test::writeFile(dir / CodeArchive::cacheFileName(c.id), encodeConversation(c));
}

// A std::set sorts the ids, so expected values need not know the order in which the hits are kept.
std::set<std::string> keys(const SearchHits& hits) {
    std::set<std::string> out;
    for (const auto& [id, hit] : hits) out.insert(id);
    return out;
}

std::vector<std::string> visibleIds(const LibraryStore& store) {
    std::vector<std::string> out;
    for (const auto& s : store.visibleSummaries()) out.push_back(s.id);
    return out;
}

// Milliseconds, and an upper bound only: the QTRY macros go on as soon as their condition holds,
// so a generous limit costs time only on failure.
constexpr int kTimeout = 20000;

}  // namespace

// Drives a real LibraryStore against files on disk. A test writes sessions, exports or archive
// entries, loads a store and compares what it shows. Loads, imports and searches end later through
// the event loop, so results are awaited with the QTRY macros or, in one test, by running the
// store's jobs by hand. The tests share the settings file and the data directories, which init()
// resets before each of them.
class LibraryStoreTest : public QObject {
    Q_OBJECT

    fs::path base_;
    fs::path projects_;
    int round_ = 0;

    // The stem decides the conversation id: gamma.jsonl is later found as code:gamma, whatever the
    // project. Sessions within one test therefore get different stems, even across projects.
    void writeSession(const std::string& project, const std::string& stem, const std::string& lines) {
        fs::create_directories(projects_ / project);
        test::writeFile(projects_ / project / (stem + ".jsonl"), lines);
    }

    // Goes through the importer directly, not through a store, so the conversations lie on disk
    // beforehand and arrive with the store's first load. The name only picks the temporary file.
    void importJson(const std::string& name, const std::string& json) {
        auto file = base_ / (name + ".json");
        test::writeFile(file, json);
        ClaudeAIImporter::importExport(file, AppPaths::subdir("exports"));
    }

    // Waits for the end of the load and then for the search index. A QTRY macro that times out
    // normally returns from this helper only: the test is marked as failed, but its remaining
    // lines still run.
    void loadFully(LibraryStore& store) {
        store.reload();
        QTRY_VERIFY_WITH_TIMEOUT(!store.isLoading(), kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(store.indexReady(), kTimeout);
    }

public:
    explicit LibraryStoreTest(fs::path base) : base_(std::move(base)) {}

private slots:
    void init() {
        // A fresh library for every test: no exports, no archive, an empty projects folder.
        std::error_code ec;
        fs::remove_all(AppPaths::subdir("exports"), ec);
        fs::remove_all(AppPaths::subdir("code-archive"), ec);
        // The first test gets projects-1, the second projects-2. A folder of its own keeps session
        // files of earlier tests out, and the setting has to point there before a store is
        // created.
        projects_ = base_ / ("projects-" + std::to_string(++round_));
        fs::create_directories(projects_);
        SettingsFile::standard().setString("codeProjectsPath", projects_.string());
        // A false left behind by an earlier test would hide automated conversations in a later
        // one.
        SettingsFile::standard().remove("showAutomated");
    }

    void statusTextsDuringAReload() {
        writeSession("proj", "s1", test::sessionUserLine("u1", "eins") + test::sessionAssistantLine("a1", "x"));
        writeSession("proj", "s2", test::sessionUserLine("u2", "zwei"));
        writeSession("other", "s3", test::sessionUserLine("u3", "drei"));

        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        QStringList statuses;
        connect(&store, &LibraryStore::loadingStatusChanged, this, [&] { statuses << store.loadingStatus(); });
        QSignalSpy loading(&store, &LibraryStore::isLoadingChanged);
        QSignalSpy conversations(&store, &LibraryStore::conversationsChanged);

        store.reload();
        QVERIFY(store.isLoading());
        QCOMPARE(store.loadingStatus(), QString::fromUtf8("Lade Chats \xE2\x80\xA6"));
        store.reload();  // re-entrant: does nothing
        QTRY_VERIFY_WITH_TIMEOUT(!store.isLoading(), kTimeout);
        store.reload();  // done: this one loads again
        // Two loads that switch the flag on and off make four changes; the ignored call adds none.
        QTRY_VERIFY_WITH_TIMEOUT(loading.count() == 4 && !store.isLoading(), kTimeout);

        const QString progress = QStringLiteral("Claude-Code-Sitzungen: %1 von 3");
        const QStringList once{QString::fromUtf8("Lade Chats \xE2\x80\xA6"), progress.arg(1), progress.arg(2),
                               progress.arg(3), QString()};
        QCOMPARE(statuses, once + once);
        QCOMPARE(conversations.count(), 1);  // the second load brought an equal library
        QCOMPARE(store.conversations().size(), std::size_t(3));
        QCOMPARE(store.summaries().size(), std::size_t(3));
        QVERIFY(store.isLive());
    }

    void emptyLibraryGoesStraightToIdle() {
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        QStringList statuses;
        connect(&store, &LibraryStore::loadingStatusChanged, this, [&] { statuses << store.loadingStatus(); });
        loadFully(store);
        // Without sessions no progress text may come between the two. The extra parentheses keep
        // the commas inside the braces from being taken as separate macro arguments.
        QCOMPARE(statuses, (QStringList{QString::fromUtf8("Lade Chats \xE2\x80\xA6"), QString()}));
        QVERIFY(store.conversations().empty());
        QVERIFY(store.visibleSummaries().empty());
        QVERIFY(store.isLive());
    }

    void claudeCodeWinsOverClaudeAIWithTheSameId() {
        // The importer puts ai: before a uuid, so same-1 clashes with the id archived in the next
        // line, while only-ai has no rival. Two conversations remain out of three.
        importJson("export", conversationsJson({{"same-1", "aus claude.ai"}, {"only-ai", "nur hier"}}));
        addArchived(archivedConversation("ai:same-1", false, "aus Claude Code"));
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        loadFully(store);
        const auto& all = store.conversations();
        QCOMPARE(all.size(), std::size_t(2));
        const auto& same = *all.at("ai:same-1");
        QCOMPARE(same.source, ChatSource::claudeCode);
        QCOMPARE(same.messages.at(0).text(), std::string("aus Claude Code"));
        // Its session path does not exist, so the copy that won can only come from the archive.
        QVERIFY(same.isArchived);
        QCOMPARE(all.at("ai:only-ai")->source, ChatSource::claudeAI);
    }

    void importThenReloadAndFailedImport() {
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        loadFully(store);
        auto good = base_ / "good.json";
        test::writeFile(good, conversationsJson({{"imp-1", "importiert"}}));
        store.importClaudeAIExport(QString::fromStdString(good.string()));
        QTRY_VERIFY_WITH_TIMEOUT(store.conversations().count("ai:imp-1") == 1, kTimeout);
        QVERIFY(store.lastError().isNull());

        auto wrong = base_ / "wrong.json";
        // Valid JSON, but an object where a list of conversations is expected, so the file is
        // refused for its shape.
        test::writeFile(wrong, R"({"not":"a list"})");
        QSignalSpy errors(&store, &LibraryStore::lastErrorChanged);
        store.importClaudeAIExport(QString::fromStdString(wrong.string()));
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() == 1, kTimeout);
        QCOMPARE(store.lastError().toStdString(),
                 std::string(ClaudeAIImporter::ImportError::message(ClaudeAIImporter::ImportError::Kind::invalidFormat)));
        QCOMPARE(store.conversations().size(), std::size_t(1));

        // A later success leaves the error in place.
        auto again = base_ / "again.json";
        test::writeFile(again, conversationsJson({{"imp-2", "noch einer"}}));
        store.importClaudeAIExport(QString::fromStdString(again.string()));
        QTRY_VERIFY_WITH_TIMEOUT(store.conversations().count("ai:imp-2") == 1, kTimeout);
        QVERIFY(!store.lastError().isNull());
    }

    // Each stem is different, so 400 files in the seven folders p0 to p6 give 400 conversations,
    // and the import makes 401. A reload that began before the export was written may miss it; the
    // store must still bring it in without another call.
    void importFinishingDuringAReloadStillAppears() {
        // Enough session files that the reload is still running when the small import ends.
        for (int i = 0; i < 400; ++i)
            writeSession("p" + std::to_string(i % 7), "bulk-" + std::to_string(i),
                         test::sessionUserLine("u", "Nachricht " + std::to_string(i)) + test::sessionAssistantLine("a", "Antwort"));
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        auto file = base_ / "during.json";
        test::writeFile(file, conversationsJson({{"during-1", "waehrend des Ladens"}}));
        store.reload();
        store.importClaudeAIExport(QString::fromStdString(file.string()));
        QTRY_VERIFY_WITH_TIMEOUT(store.conversations().count("ai:during-1") == 1 && !store.isLoading(), kTimeout);
        QCOMPARE(store.conversations().size(), std::size_t(401));
    }

    void threeQuickQueryChangesGiveOneSearch() {
        writeSession("proj", "alpha", test::sessionUserLine("u1", "alpha eins"));
        writeSession("proj", "beta", test::sessionUserLine("u2", "beta zwei"));
        // The word stands twice in the message, and the same text becomes the title, so the match
        // count is 2 + 2 = 4.
        writeSession("proj", "gamma", test::sessionUserLine("u3", "Gamma drei und GAMMA"));
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        loadFully(store);

        QSignalSpy hits(&store, &LibraryStore::hitsChanged);
        QSignalSpy searching(&store, &LibraryStore::isSearchingChanged);
        // Typed one after the other, within one debounce: only the last query is searched.
        store.setQuery("alpha");
        store.setQuery("beta");
        // The two escaped bytes are ä in UTF-8. Folding drops both case and dots, so the query
        // finds Gamma and GAMMA alike.
        store.setQuery(QString::fromUtf8("G\xC3\xA4MMA"));  // folded: gamma
        // Searching counts from the change of the query, debounce included; one switch on and one
        // off make the two changes counted below.
        QVERIFY(store.isSearching());
        QTRY_VERIFY_WITH_TIMEOUT(!store.isSearching(), kTimeout);
        QCOMPARE(hits.count(), 1);
        QCOMPARE(searching.count(), 2);
        QCOMPARE(keys(store.hits()), (std::set<std::string>{"code:gamma"}));
        QCOMPARE(store.hits().at("code:gamma").matchCount, std::size_t(4));  // title (first prompt) and message
        QCOMPARE(visibleIds(store), std::vector<std::string>{"code:gamma"});
    }

    void aSearchBringsItsRankedListingAlongForTheFilterItRanWith() {
        writeSession("proj", "once", test::sessionUserLine("u1", "ein Zebra"));
        writeSession("proj", "thrice", test::sessionUserLine("u2", "Zebra, Zebra und noch ein Zebra"));
        writeSession("proj", "none", test::sessionUserLine("u3", "kein Tier"));
        importJson("export", conversationsJson({{"chat", "ein Zebra im Export"}}));
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        loadFully(store);
        QVERIFY(!store.rankedListing());  // no terms, no listing

        store.setQuery("zebra");
        QTRY_VERIFY_WITH_TIMEOUT(!store.isSearching(), kTimeout);
        // Dereferences the listing without a check, so it may be called only while rankedListing()
        // is set.
        auto listed = [&] {
            std::vector<std::string> ids;
            for (const auto& row : store.rankedListing()->listing.rows) ids.push_back(row.summary.id);
            return ids;
        };
        QVERIFY(store.rankedListing());
        // The heading counts conversations, not matches: once, thrice and the imported chat.
        QCOMPARE(store.rankedListing()->listing.sections, std::vector<QString>{QStringLiteral("3 Treffer")});
        QCOMPARE(listed().front(), std::string("code:thrice"));  // most hits first
        QCOMPARE(listed().size(), std::size_t(3));

        // Another source filter: the old listing no longer counts, the next search lists anew.
        store.setSourceFilter(SourceFilter::claudeCode);
        // The listing goes at once, not when the new search ends, so rows ranked under the old
        // filter cannot be taken for current ones.
        QVERIFY(!store.rankedListing());
        QTRY_VERIFY_WITH_TIMEOUT(!store.isSearching(), kTimeout);
        QVERIFY(store.rankedListing());
        QCOMPARE(listed(), (std::vector<std::string>{"code:thrice", "code:once"}));

        store.setQuery("");
        QVERIFY(!store.rankedListing());
    }

    void queryMatchingNothingAndQueryOfBlanks() {
        writeSession("proj", "one", test::sessionUserLine("u1", "etwas Text"));
        writeSession("proj", "two", test::sessionUserLine("u2", "anderer Text"));
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        // A query typed before the first load: it waits for the index and then runs.
        store.setQuery("anderer");
        QVERIFY(store.isSearching());
        loadFully(store);
        QTRY_VERIFY_WITH_TIMEOUT(!store.isSearching(), kTimeout);
        QCOMPARE(keys(store.hits()), (std::set<std::string>{"code:two"}));

        // Terms without a hit leave the list empty, while the query of blanks further down lists
        // everything. hits() is empty in both cases and cannot tell them apart.
        store.setQuery("nirgendwo");
        QTRY_VERIFY_WITH_TIMEOUT(!store.isSearching(), kTimeout);
        QVERIFY(store.hits().empty());
        QVERIFY(store.visibleSummaries().empty());

        store.setQuery("  \t ");  // no terms: hits emptied at once, everything listed
        QVERIFY(!store.isSearching());
        QVERIFY(store.hits().empty());
        QCOMPARE(store.visibleSummaries().size(), std::size_t(2));

        // Setting the same source filter again still searches.
        store.setQuery("etwas");
        QTRY_VERIFY_WITH_TIMEOUT(!store.isSearching(), kTimeout);
        // Assigned by name through Qt's property system. All is already the value, and the
        // assignment starts a search all the same.
        store.setProperty("sourceFilter", QVariant::fromValue(LibraryStore::SourceFilterKind::All));
        QVERIFY(store.isSearching());
        QTRY_VERIFY_WITH_TIMEOUT(!store.isSearching(), kTimeout);
        store.setSourceFilter(SourceFilter::claudeAI);
        QTRY_VERIFY_WITH_TIMEOUT(!store.isSearching(), kTimeout);
        QCOMPARE(keys(store.hits()), (std::set<std::string>{"code:one"}));  // hits ignore the filter
        QVERIFY(store.visibleSummaries().empty());                          // the list does not
        QCOMPARE(store.property("sourceFilter").value<LibraryStore::SourceFilterKind>(),
                 LibraryStore::SourceFilterKind::ClaudeAI);
    }

    void aReloadBringsItsIndexAndAnOlderSearchNeverOverwritesANewerOne() {
        // The store's background jobs are held here and run in an order the test chooses.
        std::vector<std::function<void()>> held;
        // Takes the job out before running it: a job that adds to the vector could move its
        // elements. The empty function left behind makes a second run of the same slot harmless.
        // processEvents() then delivers what the job posted to this thread.
        auto runHeld = [&](std::size_t i) {
            auto job = std::move(held.at(i));
            held.at(i) = [] {};
            job();
            QCoreApplication::processEvents();
        };
        writeSession("proj", "old", test::sessionUserLine("u1", "erste Fassung"));
        test::StoreContext context;
        auto store = std::make_unique<LibraryStore>(context.settings, context.errors);
        // From here on the store's jobs run only through runHeld(), on the test's own thread. The
        // slots fill in a fixed order: 0 and 1 are the loads, 2 is zebra, 3 fassung, 4 erste.
        store->setDispatchForTesting([&](std::function<void()> job) { held.push_back(std::move(job)); });

        store->reload();
        QCOMPARE(held.size(), std::size_t(1));
        runHeld(0);                                  // the load lands with its index: no job of its own
        QCOMPARE(held.size(), std::size_t(1));
        QVERIFY(store->indexReady());
        writeSession("proj", "new", test::sessionUserLine("u2", "zweite Fassung mit Zebra"));
        store->reload();
        QCOMPARE(held.size(), std::size_t(2));
        runHeld(1);                                  // the second load replaces the index
        store->setQuery("zebra");
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), std::size_t(3), kTimeout);   // after the debounce
        runHeld(2);
        QVERIFY(!store->isSearching());
        QCOMPARE(keys(store->hits()), (std::set<std::string>{"code:new"}));

        // Two searches: the later query's result stands, the earlier one's never lands.
        store->setQuery("fassung");
        // Waiting for the job lets the debounce run out; otherwise the next query would replace
        // this one and only one search would exist.
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), std::size_t(4), kTimeout);
        store->setQuery("erste");
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), std::size_t(5), kTimeout);
        runHeld(4);
        QCOMPARE(keys(store->hits()), (std::set<std::string>{"code:old"}));
        // The older search ends last. Fassung stands in both sessions, so if its result landed,
        // the keys would be code:new and code:old instead of code:old alone.
        runHeld(3);
        QCOMPARE(keys(store->hits()), (std::set<std::string>{"code:old"}));
        QCOMPARE(store->query(), QStringLiteral("erste"));

        // Whatever is still held runs before the store goes (its destructor waits for it).
        for (std::size_t i = 0; i < held.size(); ++i) runHeld(i);
        // By now each slot holds the empty function, so no job can reach the store once it is
        // gone.
        store.reset();
    }

    void showAutomatedHidesAndIsWrittenAtEveryAssignment() {
        // A second object on the same file plays the part of another process: it changes the file
        // from outside and shows what was really written.
        SettingsFile other(SettingsFile::standardPath());
        other.setString("showAutomated", "yes");  // not a Boolean: counts as true
        addArchived(archivedConversation("code:bot", true, "automatisch"));
        addArchived(archivedConversation("code:person", false, "von Hand"));
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        QVERIFY(store.showAutomated());
        loadFully(store);
        QCOMPARE(store.visibleSummaries().size(), std::size_t(2));

        QSignalSpy changed(&store, &LibraryStore::showAutomatedChanged);
        store.setShowAutomated(false);
        QCOMPARE(visibleIds(store), std::vector<std::string>{"code:person"});
        // The list changed within the call, but the write comes later. A missing key becomes an
        // empty string, which does not match, so the wait goes on.
        QTRY_COMPARE_WITH_TIMEOUT(other.rawJson("showAutomated").value_or(""), std::string("false"), kTimeout);

        // The same value again: no notification, but written again.
        other.setString("showAutomated", "changed elsewhere");
        // The write from outside gives the repeated false something to replace; had the file still
        // held false, the wait below would prove nothing.
        store.setShowAutomated(false);
        QCOMPARE(changed.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(other.rawJson("showAutomated").value_or(""), std::string("false"), kTimeout);

        test::StoreContext secondContext;
        LibraryStore second(secondContext.settings, secondContext.errors);  // a stored false is read at creation
        QVERIFY(!second.showAutomated());
        store.setShowAutomated(true);
        QCOMPARE(store.visibleSummaries().size(), std::size_t(2));
        QTRY_COMPARE_WITH_TIMEOUT(other.rawJson("showAutomated").value_or(""), std::string("true"), kTimeout);
    }

    void showAutomatedFollowsTheSettings() {
        // The settings window and the sidebar share one value: a change through Settings (or
        // by another process, which Settings picks up) reaches the list at once.
        addArchived(archivedConversation("code:bot", true, "automatisch"));
        addArchived(archivedConversation("code:person", false, "von Hand"));
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors);
        loadFully(store);
        QSignalSpy visible(&store, &LibraryStore::visibleSummariesChanged);
        // Set on the settings object, not on the store: the store must hear of it and announce
        // exactly one change of the list.
        context.settings.setShowAutomated(false);
        QVERIFY(!store.showAutomated());
        QCOMPARE(visible.count(), 1);
        QCOMPARE(visibleIds(store), std::vector<std::string>{"code:person"});

        SettingsFile other(SettingsFile::standardPath());
        // The write of the false set above may still be pending. Were it to reach the file after
        // the next line, it would replace the true and the wait below would run out.
        test::settleWrites();
        other.setBool("showAutomated", true);
        QTRY_VERIFY_WITH_TIMEOUT(store.showAutomated(), kTimeout);
        QCOMPARE(store.visibleSummaries().size(), std::size_t(2));
    }
};

// Written out instead of using a QTEST macro, because the test object takes a constructor argument
// and the environment has to be set first.
int main(int argc, char** argv) {
    // Every path the program reads is decided before anything reads it.
    static test::TempDir base;
    test::isolateEnvironment(base.path());
    // Timers, queued signals and the QTRY waits need an application object; declared before the
    // test, it is also destroyed after it.
    QCoreApplication app(argc, argv);
    LibraryStoreTest test(base.path());
    return QTest::qExec(&test, argc, argv);
}

#include "LibraryStoreTest.moc"
