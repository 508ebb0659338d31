#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>

#include "TestSupport.h"
#include "stores/FavoritesStore.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

Favorite favorite(std::string id, std::optional<Date> messageDate = Date{100}) {
    Favorite f;
    f.id = std::move(id);
    f.conversationId = "code:c";
    f.messageId = "m";
    f.role = ChatRole::user;
    f.text = "Frage";
    f.conversationTitle = "Titel";
    f.source = ChatSource::claudeCode;
    f.messageDate = messageDate;
    f.addedAt = Date{200};
    return f;
}

ino_t inodeOf(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_ino;
}

}  // namespace

class FavoritesStoreTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> data_;
    fs::path file() const { return data_->path() / "favorites.json"; }

private slots:
    void init() { data_ = std::make_unique<test::TempDir>(); }

    void toggleTwiceRemoves() {
        FavoritesStore store(file());
        QSignalSpy favoritesChanged(&store, &FavoritesStore::favoritesChanged);
        QSignalSpy idsChanged(&store, &FavoritesStore::idsChanged);
        store.toggle(favorite("m#1"));
        store.toggle(favorite("m#2"));
        QCOMPARE(store.favorites().front().id, std::string("m#2"));
        QVERIFY(store.isFavorite(QStringLiteral("m#1")));
        QCOMPARE(store.idsList(), (QStringList{QStringLiteral("m#1"), QStringLiteral("m#2")}));

        auto changed = favorite("m#1");
        changed.text = "anderer Text";
        store.toggle(changed);
        QVERIFY(!store.isFavorite(QStringLiteral("m#1")));
        QCOMPARE(store.favorites().size(), 1u);
        QCOMPARE(favoritesChanged.count(), 3);
        QCOMPARE(idsChanged.count(), 3);

        FavoritesStore reread(file());
        QCOMPARE(reread.favorites(), store.favorites());
    }

    void anAbsentMessageDateLeavesNoKey() {
        FavoritesStore store(file());
        store.toggle(favorite("m#1", std::nullopt));
        const std::string json = test::readFile(file());
        QVERIFY(json.find("messageDate") == std::string::npos);
        QVERIFY(json.find("\"note\":\"\"") != std::string::npos);
        FavoritesStore reread(file());
        QCOMPARE(reread.favorites().size(), 1u);
        QVERIFY(!reread.favorites()[0].messageDate);
    }

    void notesAndSaves() {
        FavoritesStore store(file());
        store.toggle(favorite("m#1"));
        QSignalSpy favoritesChanged(&store, &FavoritesStore::favoritesChanged);
        QSignalSpy idsChanged(&store, &FavoritesStore::idsChanged);
        const ino_t before = inodeOf(file());
        store.setNote(QStringLiteral("x"), QStringLiteral("niemand"));   // no such id: no save
        QCOMPARE(inodeOf(file()), before);
        store.remove(QStringLiteral("niemand"));                         // rewritten, nothing to tell
        QVERIFY(inodeOf(file()) != before);
        QCOMPARE(favoritesChanged.count(), 0);
        store.setNote(QStringLiteral("wichtig"), QStringLiteral("m#1"));
        QCOMPARE(favoritesChanged.count(), 1);
        QCOMPARE(idsChanged.count(), 0);
        QCOMPARE(FavoritesStore(file()).favorites().front().note, std::string("wichtig"));
    }

    void aDamagedFileIsKeptAsideWithItsBytes() {
        // One favourite lacks "note": the whole file does not decode.
        const std::string damaged =
            R"([{"id":"a","conversationId":"c","messageId":"m","role":"user","text":"","conversationTitle":"",)"
            R"("source":"claudeCode","addedAt":1,"note":""},)"
            R"({"id":"b","conversationId":"c","messageId":"m","role":"user","text":"","conversationTitle":"",)"
            R"("source":"claudeCode","addedAt":1}])";
        test::writeFile(file(), damaged);
        FavoritesStore store(file());
        QVERIFY(store.favorites().empty());
        QVERIFY(store.ids().empty());
        QVERIFY(store.movedAside());
        QVERIFY(store.movedAside()->filename().string().starts_with("favorites.json.unreadable-"));
        store.toggle(favorite("neu"));
        QCOMPARE(test::readFile(*store.movedAside()), damaged);
        QCOMPARE(FavoritesStore(file()).favorites().size(), 1u);
    }

    void aFailedSaveKeepsTheChangeAndReportsIt() {
        // The folder of the file is a plain file: nothing can be written there, not even as root.
        test::writeFile(data_->path() / "blocked", "");
        FavoritesStore store(data_->path() / "blocked" / "favorites.json");
        QSignalSpy error(&store, &FavoritesStore::lastErrorChanged);
        store.toggle(favorite("m#1"));
        QCOMPARE(store.favorites().size(), 1u);  // kept in memory
        QCOMPARE(error.count(), 1);
        QVERIFY(store.lastError().contains(QStringLiteral("favorites.json")));
        store.toggle(favorite("m#2"));
        QCOMPARE(error.count(), 1);  // the same message is not raised again while it stands
        store.setLastError(QString());
        QCOMPARE(error.count(), 2);
    }
};

QTEST_GUILESS_MAIN(FavoritesStoreTest)
#include "FavoritesStoreTest.moc"
