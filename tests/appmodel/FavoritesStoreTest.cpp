/*
 * Runs FavoritesStore against a favorites.json in a temporary folder that is new for each test. A
 * change shows in memory at once, while its save may still be pending, so the tests call
 * test::settleWrites before they look at the file. A second store built on the same path then
 * shows what really reached the disk. All stores of one test report to the one ErrorQueue that
 * init creates.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>

#include "StoreContext.h"
#include "TestSupport.h"
#include "stores/ErrorQueue.h"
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

// The inode tells whether a save took place even if the bytes stayed the same: a save that puts a
// new file in place of the old one changes the number. Call it only once a save has settled, so
// that there is a file to look at.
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
    // The stores are locals of the test methods, so they are gone before init replaces the queue
    // they were given.
    std::unique_ptr<ErrorQueue> errors_;
    fs::path file() const { return data_->path() / "favorites.json"; }

private slots:
    void init() {
        data_ = std::make_unique<test::TempDir>();
        errors_ = std::make_unique<ErrorQueue>();
    }

    void toggleTwiceRemoves() {
        FavoritesStore store(file(), *errors_);
        QSignalSpy favoritesChanged(&store, &FavoritesStore::favoritesChanged);
        QSignalSpy idsChanged(&store, &FavoritesStore::idsChanged);
        store.toggle(favorite("m#1"));
        store.toggle(favorite("m#2"));
        // The list has the newest favourite first, while idsList below gives m#1 before m#2.
        QCOMPARE(store.favorites().front().id, std::string("m#2"));
        QVERIFY(store.isFavorite(QStringLiteral("m#1")));
        QCOMPARE(store.idsList(), (QStringList{QStringLiteral("m#1"), QStringLiteral("m#2")}));

        // Toggling goes by the id alone: the text differs from the stored one, and the favourite
        // is still removed, not updated or added twice.
        auto changed = favorite("m#1");
        changed.text = "anderer Text";
        store.toggle(changed);
        QVERIFY(!store.isFavorite(QStringLiteral("m#1")));
        QCOMPARE(store.favorites().size(), 1u);
        // Two additions and one removal: each toggle sends both signals once.
        QCOMPARE(favoritesChanged.count(), 3);
        QCOMPARE(idsChanged.count(), 3);

        test::settleWrites();
        FavoritesStore reread(file(), *errors_);
        QCOMPARE(reread.favorites(), store.favorites());
    }

    void anAbsentMessageDateLeavesNoKey() {
        FavoritesStore store(file(), *errors_);
        store.toggle(favorite("m#1", std::nullopt));
        test::settleWrites();
        const std::string json = test::readFile(file());
        QVERIFY(json.find("messageDate") == std::string::npos);
        // An empty note is written out, unlike an absent date. The decoder needs the key, as the
        // damaged file further down shows.
        QVERIFY(json.find("\"note\":\"\"") != std::string::npos);
        test::settleWrites();
        FavoritesStore reread(file(), *errors_);
        QCOMPARE(reread.favorites().size(), 1u);
        QVERIFY(!reread.favorites()[0].messageDate);
    }

    void notesAndSaves() {
        FavoritesStore store(file(), *errors_);
        store.toggle(favorite("m#1"));
        QSignalSpy favoritesChanged(&store, &FavoritesStore::favoritesChanged);
        QSignalSpy idsChanged(&store, &FavoritesStore::idsChanged);
        // The save from the toggle has to be on disk before the inode is taken, or it could be
        // mistaken for one caused by setNote.
        test::settleWrites();
        const ino_t before = inodeOf(file());
        store.setNote(QStringLiteral("x"), QStringLiteral("niemand"));   // no such id: no save
        test::settleWrites();
        QCOMPARE(inodeOf(file()), before);
        store.remove(QStringLiteral("niemand"));                         // rewritten, nothing to tell
        test::settleWrites();
        QVERIFY(inodeOf(file()) != before);
        QCOMPARE(favoritesChanged.count(), 0);
        store.setNote(QStringLiteral("wichtig"), QStringLiteral("m#1"));
        QCOMPARE(favoritesChanged.count(), 1);
        // A note changes a favourite but not the set of ids, so only favoritesChanged is sent.
        QCOMPARE(idsChanged.count(), 0);
        test::settleWrites();
        QCOMPARE(FavoritesStore(file(), *errors_).favorites().front().note, std::string("wichtig"));
    }

    void aDamagedFileIsKeptAsideWithItsBytes() {
        // One favourite lacks "note": the whole file does not decode.
        const std::string damaged =
            R"([{"id":"a","conversationId":"c","messageId":"m","role":"user","text":"","conversationTitle":"",)"
            R"("source":"claudeCode","addedAt":1,"note":""},)"
            R"({"id":"b","conversationId":"c","messageId":"m","role":"user","text":"","conversationTitle":"",)"
            R"("source":"claudeCode","addedAt":1}])";
        test::writeFile(file(), damaged);
        FavoritesStore store(file(), *errors_);
        // The first entry is complete, yet it is not rescued on its own: one bad entry empties the
        // whole list.
        QVERIFY(store.favorites().empty());
        QVERIFY(store.ids().empty());
        QVERIFY(store.movedAside());
        QVERIFY(store.movedAside()->filename().string().starts_with("favorites.json.unreadable-"));
        // The user hears of it once, with the name of the file kept aside.
        QVERIFY(errors_->current().contains(QString::fromStdString(store.movedAside()->string())));
        errors_->dismiss();
        store.toggle(favorite("neu"));
        QCOMPARE(test::readFile(*store.movedAside()), damaged);
        test::settleWrites();
        QCOMPARE(FavoritesStore(file(), *errors_).favorites().size(), 1u);
    }

    void aFailedSaveKeepsTheChangeAndSaysSo() {
        FavoritesStore store(file(), *errors_);
        QSignalSpy errors(&store, &FavoritesStore::lastErrorChanged);
        fs::create_directories(file());   // a folder where the file belongs: every save fails
        store.toggle(favorite("m#1"));
        test::settleWrites();
        QVERIFY(!store.lastError().isEmpty());
        QCOMPARE(errors_->current(), store.lastError());
        // One signal for the error that appeared; the count of 2 further down adds the one for its
        // clearing.
        QCOMPARE(errors.count(), 1);
        QVERIFY(store.isFavorite(QStringLiteral("m#1")));   // kept in memory

        // fs::remove deletes a folder only if it is empty and throws otherwise, so a failed save
        // must not leave anything inside.
        fs::remove(file());
        store.toggle(favorite("m#2"));   // the next save that works writes everything
        test::settleWrites();
        QVERIFY(store.lastError().isEmpty());
        QCOMPARE(errors.count(), 2);
        // m#1 never reached the disk by its own save. Finding both shows that a save writes the
        // whole list, not just the latest change.
        QCOMPARE(FavoritesStore(file(), *errors_).favorites().size(), 2u);
    }
};

QTEST_GUILESS_MAIN(FavoritesStoreTest)
#include "FavoritesStoreTest.moc"
