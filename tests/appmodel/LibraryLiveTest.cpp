// Live watching with real files: the library store follows session files that grow, appear and
// vanish while it runs, and so do the archive's manifest and cache files.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "StoreContext.h"
#include "TestSupport.h"
#include "platform/AppPaths.h"
#include "archive/CodeArchive.h"
#include "platform/SettingsFile.h"
#include "model/Library.h"
#include "models/TranscriptModel.h"
#include "stores/LibraryStore.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

void append(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << bytes;
}

// Several poll intervals, generously.
constexpr int kTimeout = 20000;

std::size_t messageCount(const LibraryStore& store, const std::string& id) {
    auto it = store.conversations().find(id);
    return it == store.conversations().end() ? 0 : it->second->messages.size();
}

}  // namespace

class LibraryLiveTest : public QObject {
    Q_OBJECT

    fs::path base_;
    fs::path projects_;
    std::unique_ptr<test::StoreContext> context_;
    std::unique_ptr<LibraryStore> store_;

    fs::path session(const std::string& project, const std::string& stem) const {
        return projects_ / project / (stem + ".jsonl");
    }

public:
    explicit LibraryLiveTest(fs::path base) : base_(std::move(base)) {}

private slots:
    void initTestCase() {
        projects_ = base_ / "projects";
        fs::create_directories(projects_ / "proj");
        test::writeFile(session("proj", "grow"), test::sessionUserLine("u1", "Wie geht es?") + test::sessionAssistantLine("a1", "Gut."));
        test::writeFile(session("proj", "gone"), test::sessionUserLine("u1", "Bald weg"));
        SettingsFile::standard().setString("codeProjectsPath", projects_.string());

        context_ = std::make_unique<test::StoreContext>();
        store_ = std::make_unique<LibraryStore>(context_->settings, context_->errors);
        store_->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!store_->isLoading() && store_->indexReady(), kTimeout);
        QVERIFY(store_->isLive());
        QCOMPARE(store_->conversations().size(), std::size_t(2));
    }

    void cleanupTestCase() {
        store_.reset();
        context_.reset();
    }

    void appendedLineGrowsIsReindexedAndFound() {
        store_->setQuery("zebrafisch");
        QTRY_VERIFY_WITH_TIMEOUT(!store_->isSearching(), kTimeout);
        QVERIFY(store_->hits().empty());

        append(session("proj", "grow"), test::sessionUserLine("u2", "Ein Zebrafisch erscheint"));
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(*store_, "code:grow"), std::size_t(3), kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(store_->hits().count("code:grow") == 1, kTimeout);
        QCOMPARE(store_->hits().at("code:grow").matchCount, std::size_t(1));
        auto row = std::find_if(store_->summaries().begin(), store_->summaries().end(),
                                [](const ConversationSummary& s) { return s.id == "code:grow"; });
        QVERIFY(row != store_->summaries().end());
        QCOMPARE(row->messageCount, std::size_t(3));

        // The archive follows the growth, off the reading: the manifest entry has the file's new
        // size and the cache file the grown conversation.
        auto archive = AppPaths::subdir("code-archive");
        auto path = session("proj", "grow").string();
        auto archivedSize = [&]() -> std::int64_t {
            auto manifest = CodeArchive::decodeManifest(test::readFile(CodeArchive::manifestPath(archive)));
            return manifest && manifest->count(path) ? manifest->at(path).size : -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(archivedSize(), static_cast<std::int64_t>(fs::file_size(path)), kTimeout);
        auto cached = decodeConversation(test::readFile(archive / CodeArchive::cacheFileName("code:grow")));
        QVERIFY(cached.has_value());
        QCOMPARE(cached->messages.size(), std::size_t(3));

        // A partial line is not read until it is complete. A session that appears after it was
        // written shows that a poll has looked at the grown file since.
        std::string next = test::sessionAssistantLine("a2", "Noch eine Antwort");
        append(session("proj", "grow"), next.substr(0, 30));
        fs::create_directories(projects_ / "probe");
        test::writeFile(session("probe", "after-partial"), test::sessionUserLine("p1", "Danach"));
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(*store_, "code:after-partial"), std::size_t(1), kTimeout);
        QCOMPARE(messageCount(*store_, "code:grow"), std::size_t(3));
        append(session("proj", "grow"), next.substr(30));
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(*store_, "code:grow"), std::size_t(4), kTimeout);
        store_->setQuery("");
    }

    void aNewFileAppears() {
        // A live change arrives as the touched rows, not as a new list of every row.
        const int chats = store_->chatCount();
        int whole = 0;
        std::vector<std::string> patched;
        auto c1 = connect(store_.get(), &LibraryStore::summariesChanged, this, [&] { ++whole; });
        auto c2 = connect(store_.get(), &LibraryStore::summariesPatched, this,
                          [&](const std::vector<ConversationSummary>& rows) {
                              for (const auto& r : rows) patched.push_back(r.id);
                          });
        fs::create_directories(projects_ / "neu");
        test::writeFile(session("neu", "fresh"), test::sessionUserLine("u1", "Ganz neu hier"));
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(*store_, "code:fresh"), std::size_t(1), kTimeout);
        disconnect(c1);
        disconnect(c2);
        QCOMPARE(whole, 0);
        QVERIFY(!patched.empty());
        QVERIFY(std::all_of(patched.begin(), patched.end(), [](const std::string& id) { return id == "code:fresh"; }));
        QCOMPARE(store_->chatCount(), chats + 1);
        QCOMPARE(store_->counts(), Library::countSummaries(store_->summaries()));
        QVERIFY(!store_->conversations().at("code:fresh")->isArchived);
        QCOMPARE(store_->summaries().size(), store_->conversations().size());
        // Indexed too: found by a new search.
        store_->setQuery("ganz neu");
        QTRY_VERIFY_WITH_TIMEOUT(store_->hits().count("code:fresh") == 1, kTimeout);
        store_->setQuery("");
    }

    void aRemovedFileBecomesArchived() {
        fs::remove(session("proj", "gone"));
        QTRY_VERIFY_WITH_TIMEOUT(store_->conversations().count("code:gone") == 1 &&
                                     store_->conversations().at("code:gone")->isArchived,
                                 kTimeout);
        QCOMPARE(messageCount(*store_, "code:gone"), std::size_t(1));  // messages stay
        auto row = std::find_if(store_->summaries().begin(), store_->summaries().end(),
                                [](const ConversationSummary& s) { return s.id == "code:gone"; });
        QVERIFY(row != store_->summaries().end());
        QVERIFY(row->isArchived);
        QCOMPARE(store_->counts().archived, std::size_t(1));
        // Its text stays searchable.
        store_->setQuery("bald weg");
        QTRY_VERIFY_WITH_TIMEOUT(store_->hits().count("code:gone") == 1, kTimeout);
        store_->setQuery("");

        // A later reload brings it back archived from the archive.
        store_->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!store_->isLoading(), kTimeout);
        QVERIFY(store_->conversations().at("code:gone")->isArchived);
    }

    // A line written after the load listed the folder but before the watcher looked for the first
    // time (here: while the loaded library is being handed over) is news, not the baseline.
    void aLineWrittenAsTheLoadEndsIsReported() {
        fs::create_directories(projects_ / "spaet");
        test::writeFile(session("spaet", "late"), test::sessionUserLine("u1", "Vor dem Laden"));
        LibraryStore late(context_->settings, context_->errors);
        connect(&late, &LibraryStore::conversationsChanged, this,
                [&] { append(session("spaet", "late"), test::sessionUserLine("u2", "Beim Übergeben")); },
                Qt::SingleShotConnection);
        late.reload();
        QTRY_VERIFY_WITH_TIMEOUT(!late.isLoading(), kTimeout);
        QCOMPARE(messageCount(late, "code:late"), std::size_t(1));
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(late, "code:late"), std::size_t(2), kTimeout);
    }

    void filesOutsideTheProjectFoldersAreIgnored() {
        test::writeFile(projects_ / "top.jsonl", test::sessionUserLine("u1", "eine Ebene zu hoch"));
        test::writeFile(projects_ / "proj" / "notes.txt", "kein Sitzungsprotokoll");
        // A change that is picked up shows that polls have run since.
        append(session("proj", "grow"), test::sessionUserLine("u3", "noch was"));
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(*store_, "code:grow"), std::size_t(5), kTimeout);
        QCOMPARE(store_->conversations().count("code:top"), std::size_t(0));
    }

    // A session shown while it grows: the store hands out its value without a copy, a growth
    // replaces the value (the one handed out stays as it was), and a model that follows inserts
    // the new rows without a reset.
    void aShownSessionGrowsInPlace() {
        const auto shown = store_->conversation("code:grow");
        QVERIFY(shown);
        QCOMPARE(shown.get(), store_->conversations().at("code:grow").get());
        QVERIFY(!store_->conversation("code:unknown"));
        const std::size_t before = shown->messages.size();
        TranscriptModel model;
        model.setConversation(shown);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QPersistentModelIndex top(model.index(0));
        int resets = 0;
        QStringList inserted;
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            // A row comes in as its blocks (its text, its action bar): each row once.
            for (int r = first; r <= last; ++r) {
                const QString id = model.index(r).data(TranscriptModel::RowIdRole).toString();
                if (inserted.isEmpty() || inserted.back() != id) inserted << id;
            }
        });
        auto follow = connect(store_.get(), &LibraryStore::conversationsChanged, &model, [&] {
            if (auto now = store_->conversation("code:grow"); now != model.conversation()) model.setConversation(now);
        });

        append(session("proj", "grow"),
               test::sessionUserLine("u5", "Zeig es mir") + test::sessionAssistantLine("a5", "Hier ist es."));
        QTRY_COMPARE_WITH_TIMEOUT(model.conversation()->messages.size(), before + 2, kTimeout);
        disconnect(follow);
        QCOMPARE(shown->messages.size(), before);
        QCOMPARE(model.conversation().get(), store_->conversations().at("code:grow").get());
        QCOMPARE(resets, 0);
        QCOMPARE(inserted, (QStringList{"u5", "a5#0"}));
        QVERIFY(top.isValid());
        QCOMPARE(top.row(), 0);
    }

    // A file that grew by megabytes at once is taken in batches of about a megabyte, each
    // applied before the next is read: no batch costs the whole growth, and the library shows
    // the session growing on the way.
    void aFileThatGrewByMegabytesComesInBoundedBatches() {
        std::vector<std::size_t> seen;
        auto c = connect(store_.get(), &LibraryStore::conversationsChanged, this, [&] {
            const std::size_t n = messageCount(*store_, "code:big");
            if (n > 0 && (seen.empty() || seen.back() != n)) seen.push_back(n);
        });
        fs::create_directories(projects_ / "gross");
        const std::string filler(10000, 'w');
        std::string bytes;
        for (int i = 0; i < 400; ++i)
            bytes += test::sessionUserLine("g" + std::to_string(i), "Zeile " + std::to_string(i) + " " + filler);
        test::writeFile(session("gross", "big"), bytes);
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(*store_, "code:big"), std::size_t(400), kTimeout);
        disconnect(c);
        QVERIFY2(seen.size() >= 4, qPrintable(QString::number(seen.size())));
        // A megabyte holds about a hundred of these lines.
        for (std::size_t k = 0; k < seen.size(); ++k)
            QVERIFY2(seen[k] - (k > 0 ? seen[k - 1] : 0) <= 110, qPrintable(QString::number(seen[k])));
    }
};

int main(int argc, char** argv) {
    static test::TempDir base;
    test::isolateEnvironment(base.path());
    QCoreApplication app(argc, argv);
    LibraryLiveTest test(base.path());
    return QTest::qExec(&test, argc, argv);
}

#include "LibraryLiveTest.moc"
