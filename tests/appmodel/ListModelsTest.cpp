/*
 * Checks how list models tell their views about a new list: which rows are inserted, removed,
 * moved or changed, and that only the first fill is a reset. The general cases run on a tiny model
 * whose rows are written as short strings; a test hands it one list, then the next, and counts the
 * signals. The favourites and collection models are driven through their stores, and message
 * blocks through RowBlocks. Where only later changes are meant, the spies are attached after the
 * first fill, since that one would count as well.
 */
#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <random>

#include "StoreContext.h"
#include "TestSupport.h"
#include "models/CollectionItemsModel.h"
#include "models/CollectionsModel.h"
#include "models/FavoritesModel.h"
#include "models/GeneratedResultsModel.h"
#include "models/RowBlocks.h"
#include "platform/SettingsFile.h"
#include "stores/CollectionStore.h"
#include "stores/FavoritesStore.h"
#include "texts/SessionText.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

// The smallest record: an id and a value that may change in place.
struct Row {
    std::string id;
    int value = 0;
    bool operator==(const Row&) const = default;
};

class RowsModel : public ListModelBase {
public:
    // The id function decides which rows of the old and the new list are the same record; an equal
    // id with another value is a change in place, not a removal and an insert.
    explicit RowsModel(ListDiff::Options options = {}) : rows_(*this, [](const Row& r) { return r.id; }, options) {}
    void setRecords(std::vector<Row> next) { rows_.set(std::move(next)); }
    const std::vector<Row>& records() const { return rows_.all(); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override {
        const Row* r = rows_.at(index);
        if (!r) return {};
        if (role == Qt::DisplayRole) return QString::fromStdString(r->id);
        if (role == Qt::UserRole) return r->value;
        return {};
    }

private:
    RecordRows<Row> rows_;
};

// "a b c" → rows a, b, c with value 0; "a=3" gives a the value 3.
std::vector<Row> rows(const std::string& text) {
    std::vector<Row> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(pos, end - pos);
        if (!word.empty()) {
            // "a b=1 c=2" gives {a, 0}, {b, 1} and {c, 2}. After an equals sign std::stoi needs a
            // number and throws without one.
            auto eq = word.find('=');
            out.push_back(eq == std::string::npos ? Row{word, 0} : Row{word.substr(0, eq), std::stoi(word.substr(eq + 1))});
        }
        pos = end + 1;
    }
    return out;
}

// Rows r0 … r(n-1), and every third of them (r0, r3, …).
std::pair<std::vector<Row>, std::vector<Row>> everyThirdOf(int n) {
    std::vector<Row> all, thirds;
    for (int i = 0; i < n; ++i) all.push_back(Row{"r" + std::to_string(i), 0});
    // For n = 600 these are 200 rows, r0 to r597, with two left out after each; the counts in the
    // scattered tests follow from that.
    for (int i = 0; i < n; i += 3) thirds.push_back(all[std::size_t(i)]);
    return {all, thirds};
}

// Counts of what a model told its views.
struct Signals {
    // The spies count from construction on, and they count signals, not rows: three neighbouring
    // rows inserted together are one.
    explicit Signals(QAbstractItemModel* m)
        : resets(m, &QAbstractItemModel::modelReset),
          inserts(m, &QAbstractItemModel::rowsInserted),
          removes(m, &QAbstractItemModel::rowsRemoved),
          moves(m, &QAbstractItemModel::rowsMoved),
          changes(m, &QAbstractItemModel::dataChanged) {}
    QSignalSpy resets, inserts, removes, moves, changes;
    void clear() {
        resets.clear();
        inserts.clear();
        removes.clear();
        moves.clear();
        changes.clear();
    }
};

// Favourites made here differ only in id and note. Role and message date are left unset, and the
// favourites test checks what the model gives for them.
Favorite favorite(std::string id, std::string note = {}) {
    Favorite f;
    f.id = std::move(id);
    f.conversationId = "code:c";
    f.messageId = "m";
    f.text = "Frage";
    f.conversationTitle = "Titel";
    f.addedAt = Date{200};
    f.note = std::move(note);
    return f;
}

}  // namespace

class ListModelsTest : public QObject {
    Q_OBJECT

private:
    // Lasts for the whole class, while data_ is renewed before each test, so store files do not
    // carry over but the settings directory does.
    std::unique_ptr<test::TempDir> config_;
    std::unique_ptr<test::TempDir> data_;

private slots:
    // Runs once, before the first init(), which touches the standard settings; set later, the
    // variable could miss the moment their path is chosen.
    void initTestCase() {
        config_ = std::make_unique<test::TempDir>();
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_->path().string()));
    }

    void init() {
        data_ = std::make_unique<test::TempDir>();
        // The settings outlive a test, so what an earlier collection store saved under this key is
        // removed by hand.
        SettingsFile::standard().remove(CollectionStore::kSettingKey);
    }

    void diffReachesTheNewListWithTheFewestSteps_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("changes");
        QTest::newRow("same") << "a b c" << "a b c" << 0 << 0 << 0 << 0;
        QTest::newRow("new first") << "a b c" << "x a b c" << 1 << 0 << 0 << 0;
        QTest::newRow("two new together") << "a b" << "a x y b" << 1 << 0 << 0 << 0;
        QTest::newRow("new at both ends") << "a b" << "x a b y" << 2 << 0 << 0 << 0;
        // The four numbers are signals, not rows: neighbouring rows go out as one range. Here b
        // and c cost one signal; in the next case a and c, which stand apart, cost two.
        QTest::newRow("removed in the middle") << "a b c d" << "a d" << 0 << 1 << 0 << 0;
        QTest::newRow("removed apart") << "a b c d" << "b d" << 0 << 2 << 0 << 0;
        QTest::newRow("all removed") << "a b c" << "" << 0 << 1 << 0 << 0;
        QTest::newRow("from empty") << "" << "a b" << 1 << 0 << 0 << 0;
        QTest::newRow("last to the top") << "a b c d" << "d a b c" << 0 << 0 << 1 << 0;
        QTest::newRow("first to the end") << "a b c d" << "b c d a" << 0 << 0 << 1 << 0;
        QTest::newRow("swap") << "a b c d" << "a c b d" << 0 << 0 << 1 << 0;
        // One row can stay while the other three move around it. For a single displaced row, as in
        // the cases above, one move does, whichever way it went.
        QTest::newRow("reversed") << "a b c d" << "d c b a" << 0 << 0 << 3 << 0;
        QTest::newRow("changed in place") << "a b c" << "a b=1 c=2" << 0 << 0 << 0 << 1;
        QTest::newRow("changed and moved up") << "a b c" << "c=5 a b" << 0 << 0 << 1 << 1;
        // a and c leave in two places, x and y come in two places, e moves up from the end and
        // also changes its value; b and d stay.
        QTest::newRow("all at once") << "a b c d e" << "e=1 x b d y" << 2 << 2 << 1 << 1;
        QTest::newRow("repeated ids") << "a a b" << "b a a" << 0 << 0 << 1 << 0;
        QTest::newRow("one of a repeat goes") << "a b a" << "a b" << 0 << 1 << 0 << 0;
    }

    void diffReachesTheNewListWithTheFewestSteps() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserts);
        QFETCH(int, removes);
        QFETCH(int, moves);
        QFETCH(int, changes);
        RowsModel model;
        // The tester checks on the model's signals that row counts and indexes agree with what was
        // announced, so a wrong range fails here even if the final list is right.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(&model, &ListModelBase::countChanged);
        model.setRecords(rows(before.toStdString()));
        // The first fill resets the model and may change the count, so the spies are created or
        // cleared after it.
        Signals s(&model);
        count.clear();
        model.setRecords(rows(after.toStdString()));
        QVERIFY(model.records() == rows(after.toStdString()));
        QCOMPARE(s.resets.count(), 0);
        QCOMPARE(s.inserts.count(), inserts);
        QCOMPARE(s.removes.count(), removes);
        QCOMPARE(s.moves.count(), moves);
        QCOMPARE(s.changes.count(), changes);
        QCOMPARE(model.count(), static_cast<int>(rows(after.toStdString()).size()));
        // At most one countChanged per new list, and only if the size differs: "a b c d e" to "e=1
        // x b d y" has two inserts and two removals, yet five rows before and after, so none.
        QCOMPARE(count.count(), rows(before.toStdString()).size() == rows(after.toStdString()).size() ? 0 : 1);
    }

    void onlyTheFirstFillResets() {
        RowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Signals s(&model);
        // Even an empty list uses up the reset. After that, emptying and refilling go through
        // ranges: "a b" and "c" are the two inserts, the emptying in between is the one removal.
        model.setRecords({});
        QCOMPARE(s.resets.count(), 1);
        model.setRecords(rows("a b"));
        model.setRecords({});
        model.setRecords(rows("c"));
        QCOMPARE(s.resets.count(), 1);
        QCOMPARE(s.inserts.count(), 2);
        QCOMPARE(s.removes.count(), 1);
    }

    void anOpenedRowStaysWithItsRecord() {
        // A view holds persistent indices (the open row, the selection): they follow the record.
        RowsModel model;
        model.setRecords(rows("a b c d e"));
        QPersistentModelIndex opened(model.index(3));   // d
        QPersistentModelIndex selected(model.index(1)); // b
        model.setRecords(rows("x d=1 a c e"));
        QVERIFY(opened.isValid());
        QCOMPARE(opened.row(), 1);
        QCOMPARE(opened.data().toString(), QStringLiteral("d"));
        QVERIFY(!selected.isValid());  // b is gone
    }

    void randomChangesAlwaysEndInTheNewList() {
        // A fixed seed, so the same lists come on each run and a failure can be repeated.
        std::mt19937 random(11);
        RowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecords(rows("a b c"));
        Signals s(&model);
        // Small lists with many repeats, then long ones that pass the move limit.
        for (int round = 0; round < 340; ++round) {
            // Rounds 0 to 299 use up to 11 rows with ids a to j, so repeats are common; the last
            // 40 use up to 299 rows with ids from a range of 400. A size of 0 can come up as well,
            // which empties the model.
            const bool small = round < 300;
            std::vector<Row> next;
            const int size = static_cast<int>(random() % (small ? 12 : 300));
            for (int i = 0; i < size; ++i)
                next.push_back(Row{small ? std::string(1, static_cast<char>('a' + random() % 10))
                                         : "r" + std::to_string(random() % 400),
                                   static_cast<int>(random() % 3)});
            std::vector<QPersistentModelIndex> held;
            for (int r = 0; r < model.count(); ++r) held.emplace_back(model.index(r));
            // A copy, because setRecords() replaces the list that records() refers to; it keeps
            // the id each index had before.
            std::vector<Row> heldRows = model.records();
            model.setRecords(next);
            QVERIFY(model.records() == next);
            // Every record kept by id (first occurrence) is still where its index points.
            for (std::size_t i = 0; i < held.size(); ++i) {
                // An index may become invalid when its record leaves; a valid one must not have
                // slid onto another id.
                if (!held[i].isValid()) continue;
                QCOMPARE(model.records()[static_cast<std::size_t>(held[i].row())].id, heldRows[i].id);
            }
        }
        QCOMPARE(s.resets.count(), 0);
    }

    void aWholesaleReorderGoesOutAndBackInRanges() {
        // A list switching to another order (dates to ranked hits) must not cost one move per
        // row: past the move limit the displaced rows leave and return in ranges, never a reset.
        std::vector<Row> before, after;
        for (int i = 0; i < 400; ++i) before.push_back(Row{"r" + std::to_string(i), 0});
        for (int i = 0; i < 400; ++i) after.push_back(Row{"r" + std::to_string(399 - i), 0});
        after.push_back(Row{"new", 0});
        RowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecords(before);
        QPersistentModelIndex kept(model.index(399));  // r399 comes first afterwards and stays
        Signals s(&model);
        model.setRecords(after);
        QVERIFY(model.records() == after);
        QCOMPARE(s.resets.count(), 0);
        QCOMPARE(s.moves.count(), 0);
        // r399 stays, r0 to r398 leave as one range, and r398 down to r0 return together with the
        // new row as one range of 400. Done by moves, this would take 399.
        QCOMPARE(s.removes.count(), 1);
        QCOMPARE(s.inserts.count(), 1);
        QVERIFY(kept.isValid());
        QCOMPARE(kept.data().toString(), QStringLiteral("r399"));
    }

    void aNarrowingToScatteredRowsRemovesThemWhereTheyStand() {
        // A long list narrowed to every third row (a search narrowing its hits): the rows leave
        // in place, one removal per gap, never a reset or an emptied list; the rows that stay
        // keep their indexes, and widening again brings the others back where they were.
        const auto [before, after] = everyThirdOf(600);
        RowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecords(before);
        QPersistentModelIndex kept(model.index(501));  // r501 stays, as row 167
        QPersistentModelIndex gone(model.index(502));
        Signals s(&model);
        model.setRecords(after);
        QVERIFY(model.records() == after);
        QCOMPARE(s.resets.count(), 0);
        QCOMPARE(s.inserts.count(), 0);
        // After each of the 200 kept rows stand two that go, r1 and r2 up to r598 and r599, which
        // makes 200 gaps and as many removals.
        QCOMPARE(s.removes.count(), 200);
        QVERIFY(kept.isValid());
        // 501 / 3 = 167: that many kept rows, r0 to r498, stand before it.
        QCOMPARE(kept.row(), 167);
        QCOMPARE(kept.data().toString(), QStringLiteral("r501"));
        QVERIFY(!gone.isValid());

        s.clear();
        // The way back fills the same 200 gaps, one insert each, so r501 returns to row 501 and
        // its index with it.
        model.setRecords(before);
        QVERIFY(model.records() == before);
        QCOMPARE(s.resets.count(), 0);
        QCOMPARE(s.removes.count(), 0);
        QCOMPARE(s.inserts.count(), 200);
        QCOMPARE(kept.row(), 501);
    }

    void aModelMayAskToBeRefilledInsteadOfManyRemovals() {
        const auto [before, after] = everyThirdOf(600);
        // The same lists as in the test before, but with this option one range leaves and one
        // comes in: two signals instead of 200, at the price that persistent indexes on the rows
        // taken out are lost.
        RowsModel model(ListDiff::Options{.refillWhenScattered = true});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecords(before);
        Signals s(&model);
        model.setRecords(after);
        QVERIFY(model.records() == after);
        QCOMPARE(s.resets.count(), 0);
        QCOMPARE(s.removes.count(), 1);
        QCOMPARE(s.inserts.count(), 1);
        model.setRecords({});
        QCOMPARE(model.count(), 0);
    }

    void favouritesFollowTheStore() {
        ErrorQueue errors;
        FavoritesStore store(data_->path() / "favorites.json", errors);
        store.toggle(favorite("f1"));
        FavoritesModel model(store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.count(), 1);
        Signals s(&model);

        store.toggle(favorite("f2"));   // newest first: an insert at the top
        QCOMPARE(s.inserts.count(), 1);
        QCOMPARE(s.inserts.at(0).at(1).toInt(), 0);
        store.setNote(QStringLiteral("wichtig"), QStringLiteral("f1"));
        QCOMPARE(s.changes.count(), 1);
        // Argument 0 of dataChanged is the top left index; f1 is in row 1 because f2 went in above
        // it.
        QCOMPARE(s.changes.at(0).at(0).value<QModelIndex>().row(), 1);
        store.remove(QStringLiteral("f2"));
        QCOMPARE(s.removes.count(), 1);
        QCOMPARE(s.resets.count(), 0);

        const auto names = model.roleNames();
        QCOMPARE(names.value(FavoritesModel::IdRole), QByteArray("id"));
        QCOMPARE(names.value(FavoritesModel::ConversationTitleRole), QByteArray("conversationTitle"));
        QCOMPARE(names.value(FavoritesModel::NoteRole), QByteArray("note"));
        const QModelIndex first = model.index(0);
        QCOMPARE(first.data(FavoritesModel::IdRole).toString(), QStringLiteral("f1"));
        QCOMPARE(first.data(FavoritesModel::NoteRole).toString(), QStringLiteral("wichtig"));
        QCOMPARE(first.data(FavoritesModel::RoleRole).toString(), QStringLiteral("user"));
        // The favourite has no message date, and the model must say so with an invalid value, not
        // with a made-up date.
        QVERIFY(!first.data(FavoritesModel::MessageDateRole).isValid());
        QVERIFY(first.data(FavoritesModel::AddedAtRole).toDateTime().isValid());
    }

    void collectionsItemsAndResultsFollowTheStore() {
        test::StoreContext context;
        CollectionStore store(data_->path() / "collections.json", context.settings, context.errors);
        CollectionsModel collections(store);
        CollectionItemsModel items(store);
        GeneratedResultsModel results(store);
        QAbstractItemModelTester t1(&collections, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t3(&results, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(collections.count(), 0);

        const QString first = store.create(QStringLiteral("Erste"));
        store.add(QStringLiteral("code:a"));
        store.add(QStringLiteral("code:b"));
        store.add(QStringLiteral("code:c"));
        QCOMPARE(items.count(), 3);
        Signals itemSignals(&items);
        // The list a, b, c becomes c, a, b, which is why code:a is looked up in row 1 further
        // down.
        store.moveItems({2}, 0);   // c to the top: one move
        QCOMPARE(itemSignals.moves.count(), 1);
        QCOMPARE(items.index(0).data(CollectionItemsModel::ConversationIdRole).toString(), QStringLiteral("code:c"));
        // No message ids means that the whole conversation belongs to the collection; choosing a
        // single message turns the value into a list with that id.
        QVERIFY(!items.index(0).data(CollectionItemsModel::MessageIdsRole).isValid());
        store.toggle(QStringLiteral("row-1"), QStringLiteral("code:a"));   // whole → one row: a change
        QCOMPARE(itemSignals.changes.count(), 1);
        QCOMPARE(items.index(1).data(CollectionItemsModel::MessageIdsRole).toStringList(), QStringList{"row-1"});

        store.addResult(GeneratedResult::make(HandoverKind::prompt, "Text", "modell"), first);
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.index(0).data(GeneratedResultsModel::KindRole).toString(), QStringLiteral("prompt"));

        Signals collectionSignals(&collections);
        store.create(QStringLiteral("Zweite"));   // appended and made active
        QCOMPARE(collectionSignals.inserts.count(), 1);
        QCOMPARE(collections.index(1).data(CollectionsModel::NameRole).toString(),
                 SessionText::isolated(QStringLiteral("Zweite")));
        // Items and results follow the active collection, and the new one is empty. The three
        // items still belong to the first, as its item count shows below.
        QCOMPARE(items.count(), 0);
        QCOMPARE(results.count(), 0);
        QCOMPARE(store.activeName(), QStringLiteral("Zweite"));

        store.rename(first, QStringLiteral("Umbenannt"));
        QCOMPARE(collectionSignals.changes.count(), 1);
        QCOMPARE(collections.index(0).data(CollectionsModel::NameRole).toString(),
                 SessionText::isolated(QStringLiteral("Umbenannt")));
        QCOMPARE(collections.index(0).data(CollectionsModel::ItemCountRole).toInt(), 3);
        QCOMPARE(collectionSignals.resets.count(), 0);
        QCOMPARE(itemSignals.resets.count(), 0);
    }

    // A row view makes each block's view by its kind once: blocks of the same kind are changed in
    // place, and from the first block whose kind differs on they are removed and made anew.
    void rowBlocksChangeInPlaceOnlyWhileTheKindStays_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("changed");  // rows changed in place
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("inserted");
        const QString t = QStringLiteral("text"), a = QStringLiteral("attachment"), tool = QStringLiteral("tool");
        QTest::newRow("same kinds") << QStringList{t, a} << QStringList{t, a} << 2 << 0 << 0;
        QTest::newRow("one more") << QStringList{t} << QStringList{t, a} << 1 << 0 << 1;
        QTest::newRow("one fewer") << QStringList{t, a} << QStringList{t} << 1 << 1 << 0;
        QTest::newRow("first kind differs") << QStringList{tool} << QStringList{t} << 0 << 1 << 1;
        // The last block keeps its kind and is still remade, because it comes after the first
        // difference: one row changed, two removed, two inserted.
        QTest::newRow("second kind differs") << QStringList{t, tool, t} << QStringList{t, a, t} << 1 << 2 << 2;
        QTest::newRow("from nothing") << QStringList{} << QStringList{t} << 0 << 0 << 1;
    }
    void rowBlocksChangeInPlaceOnlyWhileTheKindStays() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, changed);
        QFETCH(int, removed);
        QFETCH(int, inserted);
        // The tag gives old and new blocks different texts, so a row kept in place is seen to
        // carry the new content and not only the right kind.
        const auto blocksOf = [](const QStringList& kinds, const QString& tag) {
            QVariantList list;
            for (const QString& kind : kinds)
                list << QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("text"), tag + kind}};
            return list;
        };
        RowBlocks blocks;
        QAbstractItemModelTester tester(&blocks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        blocks.setBlocks(blocksOf(before, QStringLiteral("alt ")));
        int inPlace = 0, out = 0, in = 0;
        // Adds up rows, not signals, so the result is the same however the model groups them: rows
        // 0 to 1 count as 1 - 0 + 1 = 2.
        connect(&blocks, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex& to) { inPlace += to.row() - from.row() + 1; });
        connect(&blocks, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int f, int l) { out += l - f + 1; });
        connect(&blocks, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int f, int l) { in += l - f + 1; });
        blocks.setBlocks(blocksOf(after, QStringLiteral("neu ")));
        QCOMPARE(inPlace, changed);
        QCOMPARE(out, removed);
        QCOMPARE(in, inserted);
        QCOMPARE(blocks.rowCount(), after.size());
        for (int i = 0; i < after.size(); ++i) {
            QCOMPARE(blocks.index(i).data(RowBlocks::KindRole).toString(), after[i]);
            QCOMPARE(blocks.index(i).data(RowBlocks::TextRole).toString(), QStringLiteral("neu ") + after[i]);
        }
    }
};

// Supplies main() with a QCoreApplication, so the models are tested without a display.
QTEST_GUILESS_MAIN(ListModelsTest)
#include "ListModelsTest.moc"
