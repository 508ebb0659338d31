// The sidebar's list model: roles, sections, selection and updates in place.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimeZone>

#include <algorithm>
#include <random>
#include <set>

#include "model/Library.h"
#include "models/SidebarModel.h"
#include "stores/AppState.h"
#include "texts/SessionText.h"

using namespace brinquell;

namespace {

const QTimeZone kBerlin("Europe/Berlin");
// The fixed present that the tests hand to apply() and patch(), so sections such as "Heute" do not
// depend on the day the test runs. Noon leaves hours on both sides before the date changes.
const QDateTime kNow(QDate(2026, 12, 16), QTime(12, 0), kBerlin);

// The extra minute keeps age 0 just before the present: daysAgo(0) is 11:59 on 16 December,
// daysAgo(1) is 11:59 on the 15th. Fractions work too: 0.1 is 2 h 24 min, which gives 09:35 on the
// same day.
Date daysAgo(double days) {
    return Date::fromUnix(static_cast<double>(kNow.toSecsSinceEpoch()) - days * 86400.0 - 60.0);
}

// The title is derived from the id, so a test can tell from a row's text which conversation it
// shows. Fields not set here keep their defaults; a test changes them on the returned copy.
ConversationSummary summary(std::string id, double age, ChatSource source = ChatSource::claudeCode) {
    ConversationSummary s;
    s.id = std::move(id);
    s.title = "Titel " + s.id;
    s.source = source;
    s.updatedAt = daysAgo(age);
    return s;
}

// Fills in only the rows, in the order given; query, hits, collection and the busy flags keep
// their defaults. The rows should come newest first, as the tests without a query read them back
// in that order.
SidebarModel::Input input(std::vector<ConversationSummary> rows) {
    SidebarModel::Input in;
    in.visible = std::move(rows);
    return in;
}

QStringList ids(const SidebarModel& m) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) out << m.data(m.index(i), SidebarModel::IdRole).toString();
    return out;
}

// Drops only repeats that follow each other. A section torn apart by a misplaced row would
// therefore appear twice and fail the comparison, which a set of titles would hide.
QStringList sections(const SidebarModel& m) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) {
        QString s = m.data(m.index(i), SidebarModel::SectionRole).toString();
        if (out.isEmpty() || out.back() != s) out << s;
    }
    return out;
}

// Counts begin at construction, so a test creates this after its first apply(), whose signals
// would otherwise be counted as well. The counters are never cleared; later checks have to reckon
// with what came before.
struct Spies {
    QSignalSpy reset, inserted, removed, moved, changed;
    explicit Spies(SidebarModel& m)
        : reset(&m, &QAbstractItemModel::modelReset),
          inserted(&m, &QAbstractItemModel::rowsInserted),
          removed(&m, &QAbstractItemModel::rowsRemoved),
          moved(&m, &QAbstractItemModel::rowsMoved),
          changed(&m, &QAbstractItemModel::dataChanged) {}
};

}  // namespace

class SidebarModelTest : public QObject {
    Q_OBJECT

private slots:
    void rolesOfARow() {
        SidebarModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto code = summary("code:1", 0);
        code.project = "brinquell";
        code.isAutomated = true;
        code.isArchived = true;
        auto ai = summary("ai:2", 0.1, ChatSource::claudeAI);
        ai.project = "Recherche";
        // A Claude Code row without a project, for the case where the project line is empty
        // although the source would allow one.
        auto bare = summary("code:3", 0.2);
        auto in = input({code, ai, bare});
        in.collected = {"ai:2"};
        m.apply(in, kNow);

        // Holds the model by reference, so after the second apply() the same helper reads the new
        // rows: row 0 is then the claude.ai conversation.
        auto at = [&](int row, int role) { return m.data(m.index(row), role); };
        // The texts from the session are shown isolated.
        QCOMPARE(at(0, SidebarModel::TitleRole).toString(), SessionText::isolated(QStringLiteral("Titel code:1")));
        QCOMPARE(at(0, SidebarModel::SourceRole).toString(), QStringLiteral("claudeCode"));
        QCOMPARE(at(1, SidebarModel::SourceRole).toString(), QStringLiteral("claudeAI"));
        QCOMPARE(at(0, SidebarModel::ProjectRole).toString(), QStringLiteral("brinquell"));
        // The project line shows only for Claude Code rows without a hit.
        QCOMPARE(at(0, SidebarModel::ProjectLineRole).toString(), SessionText::isolated(QStringLiteral("brinquell")));
        QCOMPARE(at(1, SidebarModel::ProjectLineRole).toString(), QString());
        QCOMPARE(at(2, SidebarModel::ProjectLineRole).toString(), QString());
        QCOMPARE(at(0, SidebarModel::IsAutomatedRole).toBool(), true);
        QCOMPARE(at(0, SidebarModel::IsArchivedRole).toBool(), true);
        QCOMPARE(at(1, SidebarModel::IsArchivedRole).toBool(), false);
        QCOMPARE(at(0, SidebarModel::InCollectionRole).toBool(), false);
        QCOMPARE(at(1, SidebarModel::InCollectionRole).toBool(), true);
        QCOMPARE(at(0, SidebarModel::HasHitRole).toBool(), false);
        QCOMPARE(at(0, SidebarModel::SnippetRole).toString(), QString());
        QCOMPARE(at(0, SidebarModel::SectionRole).toString(), QStringLiteral("Heute"));
        QCOMPARE(m.roleNames().value(SidebarModel::HitLineRole), QByteArray("hitLine"));

        // With a hit: snippet with the term marked, and the hit line with the project. The
        // snippet is one line: runs of spaces and tabs show as one space.
        in.query = "über";
        // The snippet carries a literal "<b>" as session text. The count of 3 is what the hit line
        // has to begin with.
        in.hits = {{"ai:2", SearchHit{"ai:2", "… Größe  <b>\t \t über   alles …", 3}}};
        in.visible = {ai};
        m.apply(in, kNow);
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(at(0, SidebarModel::HasHitRole).toBool(), true);
        QString hitLine = at(0, SidebarModel::HitLineRole).toString();
        QVERIFY2(hitLine.startsWith(QStringLiteral("3 Treffer · ")), qPrintable(hitLine));
        QVERIFY2(hitLine.endsWith(" · " + SessionText::isolated(QStringLiteral("Recherche"))), qPrintable(hitLine));
        QCOMPARE(at(0, SidebarModel::ProjectLineRole).toString(), QString());
        QTextDocument doc;
        // The snippet is HTML, so it is parsed before the comparison. That leaves the markup of
        // the marked term open and checks the escaping: a "<b>" taken as a tag would be missing
        // from the plain text.
        doc.setHtml(at(0, SidebarModel::SnippetRole).toString());
        QCOMPARE(doc.toPlainText(), SessionText::isolated(QStringLiteral("… Größe <b> über alles …")));
    }

    void sectionsAndTitles() {
        SidebarModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Seen from 16 December these fall on the 16th, 15th, 13th and 6th of December and on 1
        // November, one for each kind of section; the last is more than 30 days back and goes
        // under its month.
        auto a = summary("a", 0), b = summary("b", 1), c = summary("c", 3), d = summary("d", 10),
             e = summary("e", 45);
        auto in = input({a, b, c, d, e});
        m.apply(in, kNow, QLocale(QLocale::German));
        QCOMPARE(sections(m), (QStringList{"Heute", "Gestern", "Letzte 7 Tage", "Letzte 30 Tage", "November 2026"}));
        QVERIFY(!m.ranked());
        QVERIFY(!m.overlayVisible());

        // A pending search: no rows, no section, the busy text.
        in.query = "x";
        in.isSearching = true;
        in.visible.clear();
        m.apply(in, kNow);
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.emptySectionTitle(), QString());
        QVERIFY(m.overlayBusy());
        QCOMPARE(m.overlayText(), QStringLiteral("Suche läuft …"));

        // Hits already known while the search goes on.
        in.visible = {b};
        in.hits = {{"b", SearchHit{"b", "x", 1}}};
        m.apply(in, kNow);
        // The search still runs, but one known hit is enough for a ranked list with its own title
        // and no overlay.
        QCOMPARE(sections(m), QStringList{"1 Treffer"});
        QVERIFY(m.ranked());
        QVERIFY(!m.overlayVisible());

        // Finished without hits.
        in.isSearching = false;
        in.visible.clear();
        in.hits.clear();
        m.apply(in, kNow);
        // The same empty list as in the pending search, yet now with a title: zero is a result
        // only once the search has ended.
        QCOMPARE(m.emptySectionTitle(), QStringLiteral("0 Treffer"));
        QVERIFY(!m.overlayBusy());
        QCOMPARE(m.overlayText(), QStringLiteral("Keine Treffer"));

        // Two hits ranked by count; equal counts newest first.
        in.visible = {a, c, d};
        in.hits = {{"a", SearchHit{"a", "x", 1}}, {"c", SearchHit{"c", "x", 4}}, {"d", SearchHit{"d", "x", 1}}};
        m.apply(in, kNow);
        // c leads with 4 hits although it is older than a; a and d have one each, so a at 0 days
        // comes before d at 10.
        QCOMPARE(ids(m), (QStringList{"c", "a", "d"}));
        // The title counts the conversations found, not the places in them: three rows, though
        // their hits add up to 6.
        QCOMPARE(sections(m), QStringList{"3 Treffer"});

        // Empty library, not loading.
        m.apply(SidebarModel::Input{}, kNow);
        // Without a query the empty list speaks of the library, not of a search.
        QCOMPARE(m.overlayText(), QStringLiteral("Noch keine Chats"));
        SidebarModel::Input loading;
        loading.isLoading = true;
        m.apply(loading, kNow);
        QCOMPARE(m.overlayText(), QStringLiteral("Chats werden geladen …"));
    }

    // The list changes in place: a grown live session moves to the top, nothing is reset, and
    // the other rows are neither removed nor inserted again.
    void updatesInPlace() {
        SidebarModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::vector<ConversationSummary> rows;
        // Ages rise by half a day from 2 days, so the rows are already in order and none lies in
        // "Heute". s20 is 12 days old and s30 17.
        for (int i = 0; i < 50; ++i) rows.push_back(summary("s" + std::to_string(i), 2 + i * 0.5));
        m.apply(input(rows), kNow);
        // Selected before the spies exist, so this change is not among the counted ones.
        m.setSelectedId(QStringLiteral("s20"));
        Spies spies(m);

        // s30 grows: newest now, in "Heute".
        auto grown = rows[30];
        grown.updatedAt = daysAgo(0);
        grown.title = "Titel s30 (neu)";
        // apply() takes the whole list in its new order, so the row is taken out and put in front
        // by hand. grown is a copy and survives the erase.
        rows.erase(rows.begin() + 30);
        rows.insert(rows.begin(), grown);
        m.apply(input(rows), kNow);

        QCOMPARE(spies.reset.count(), 0);
        QCOMPARE(spies.removed.count(), 0);
        QCOMPARE(spies.inserted.count(), 0);
        // One conversation changed its place, so one move has to do; shifting the thirty rows it
        // passes one by one would give more.
        QCOMPARE(spies.moved.count(), 1);
        QCOMPARE(ids(m).first(), QStringLiteral("s30"));
        QCOMPARE(m.data(m.index(0), SidebarModel::TitleRole).toString(),
                 SessionText::isolated(QStringLiteral("Titel s30 (neu)")));
        QCOMPARE(m.data(m.index(0), SidebarModel::SectionRole).toString(), QStringLiteral("Heute"));
        // The selection stays on its conversation.
        QCOMPARE(m.selectedId(), QStringLiteral("s20"));
        // s30 passed it on the way up, so s20 now stands in row 21; the row is looked up, as only
        // the id stays the same.
        int selected = m.rowOf(QStringLiteral("s20"));
        QCOMPARE(m.data(m.index(selected), SidebarModel::IsSelectedRole).toBool(), true);

        // A new session arrives: one insert at the top.
        rows.insert(rows.begin(), summary("new", 0));
        m.apply(input(rows), kNow);
        QCOMPARE(spies.inserted.count(), 1);
        QCOMPARE(spies.reset.count(), 0);
        QCOMPARE(ids(m).first(), QStringLiteral("new"));

        // An unchanged state changes nothing.
        int changedBefore = spies.changed.count();
        m.apply(input(rows), kNow);
        QCOMPARE(spies.changed.count(), changedBefore);
    }

    // Live changes to a few conversations go in row by row, and the list ends as a whole new
    // listing of the same library would show it: same rows, order, sections and marks.
    void patchesEndAsAWholeListingWould() {
        // A fixed seed lets the same build draw the same changes on every run, so a failing round
        // can be repeated.
        std::mt19937 random(5);
        std::vector<ConversationSummary> library;
        for (int i = 0; i < 40; ++i) {
            // The ages repeat every twelve entries: s0, s12, s24 and s36 share one date. The order
            // among equal dates is thus tested too. Every fourth conversation comes from
            // claude.ai.
            auto s = summary("s" + std::to_string(i), (i % 12) * 3.0, i % 4 ? ChatSource::claudeCode : ChatSource::claudeAI);
            s.isAutomated = i % 7 == 0;
            library.push_back(s);
        }
        // Sorted by the library's own order, which the binary search for the insertion point
        // further down relies on.
        std::sort(library.begin(), library.end(), Library::listedBefore);
        // The first pair lets both sources and automated chats through. With the second, a change
        // of source or of the automated mark can take a row out of the list or bring it in. The
        // second pass starts from the library as the first one left it.
        for (auto [filter, showAutomated] : {std::pair{SourceFilter::all, true}, std::pair{SourceFilter::claudeCode, false}}) {
            // s41 is not in the starting library, which ends at s39, but can be drawn later; a row
            // that arrives through a patch must get its mark as well.
            const std::set<std::string> collected{"s3", "s41"};
            // Reads the library by reference at each call, so it gives the listing of the current
            // state and not of the one at the start.
            auto wholeInput = [&] {
                auto in = input(Library::visibleSummaries(library, filter, showAutomated, false, {}));
                in.collected = collected;
                return in;
            };
            SidebarModel m;
            QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            m.apply(wholeInput(), kNow);
            Spies spies(m);
            for (int round = 0; round < 60; ++round) {
                std::vector<ConversationSummary> changed;
                for (int k = int(random() % 3) + 1; k > 0; --k) {
                    // Ids run from s0 to s44, so five of them are unknown at first and come in as
                    // new conversations; ages are whole days from 0 to 39.
                    auto s = summary("s" + std::to_string(random() % 45), double(random() % 40),
                                     random() % 3 ? ChatSource::claudeCode : ChatSource::claudeAI);
                    s.isAutomated = random() % 5 == 0;
                    s.messageCount = random() % 9;
                    auto same = [&](const ConversationSummary& r) { return r.id == s.id; };
                    // Both lists keep one entry per id. If a round draws an id twice, the later
                    // draw wins; in the library the old entry has to go before the new one is
                    // placed, since its date may have put it elsewhere.
                    std::erase_if(changed, same);
                    std::erase_if(library, same);
                    library.insert(std::lower_bound(library.begin(), library.end(), s, Library::listedBefore), s);
                    changed.push_back(s);
                }
                // The model gets only the changed conversations and the rules of the listing, so
                // it must decide itself whether each one enters, leaves, moves or just changes.
                m.patch(changed, kNow, filter, showAutomated, collected);
                // Built anew in every round, so it has no history that a wrong patch could share.
                SidebarModel whole;
                whole.apply(wholeInput(), kNow);
                QCOMPARE(ids(m), ids(whole));
                QCOMPARE(sections(m), sections(whole));
                QCOMPARE(m.emptySectionTitle(), whole.emptySectionTitle());
                // The ids were compared above, so both models have the same number of rows and
                // each index is valid in both.
                for (int r = 0; r < m.rowCount(); ++r)
                    for (int role : {int(SidebarModel::TitleRole), int(SidebarModel::InCollectionRole),
                                     int(SidebarModel::UpdatedAtRole), int(SidebarModel::SourceRole)})
                        QCOMPARE(m.data(m.index(r), role), whole.data(whole.index(r), role));
            }
            // Rows may come, go and move during the sixty rounds, but a reset would cost a view
            // its scroll position and selection.
            QCOMPARE(spies.reset.count(), 0);
        }
    }

    void aGrownSessionMovesWithoutLeaving() {
        SidebarModel m;
        std::vector<ConversationSummary> rows;
        for (int i = 0; i < 30; ++i) rows.push_back(summary("s" + std::to_string(i), 2 + i * 0.5));
        m.apply(input(rows), kNow);
        // A persistent index follows its row only if the model announces the move properly. s20
        // goes from row 20 to the top, so s5 slips from row 5 to 6, and the index must still lead
        // to it.
        QPersistentModelIndex selected(m.index(5));
        Spies spies(m);
        QSignalSpy listing(&m, &SidebarModel::listingChanged);
        auto grown = rows[20];
        grown.updatedAt = daysAgo(0);
        grown.messageCount = 12;
        m.patch({grown}, kNow, SourceFilter::all, true, {});
        // The move and the new contents are told apart: one signal for the place, one for the
        // data.
        QCOMPARE(spies.moved.count(), 1);
        QCOMPARE(spies.changed.count(), 1);
        QCOMPARE(spies.removed.count() + spies.inserted.count() + spies.reset.count(), 0);
        QCOMPARE(ids(m).first(), QStringLiteral("s20"));
        QCOMPARE(sections(m).first(), QStringLiteral("Heute"));
        QCOMPARE(listing.count(), 1);  // a section came
        QCOMPARE(selected.row(), 6);
        QCOMPARE(selected.data(SidebarModel::IdRole).toString(), QStringLiteral("s5"));
    }

    void selectionMarksTheSnippetBold() {
        SidebarModel m;
        auto a = summary("a", 0), b = summary("b", 0.1);
        auto in = input({a, b});
        in.query = "tag";
        // Equal counts, so the newer a is row 0 and b row 1. The query is in lower case and the
        // snippets have "Tag", so marking has to ignore case.
        in.hits = {{"a", SearchHit{"a", "ein Tag", 1}}, {"b", SearchHit{"b", "kein Tag", 1}}};
        m.apply(in, kNow);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        m.setSelectedId(QStringLiteral("b"));
        // Nothing was selected before, so only the newly selected row has to be drawn again.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        // A fragment is a run of text in one format, so "Tag" is found only where it is set apart
        // from the words before it. If it is not, the default format comes back, which is neither
        // bold nor has a background, and the checks below fail.
        auto formatOfTerm = [&](int row) {
            QTextDocument doc;
            doc.setHtml(m.data(m.index(row), SidebarModel::SnippetRole).toString());
            for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
                if (it.fragment().text() == QStringLiteral("Tag")) return it.fragment().charFormat();
            return QTextCharFormat();
        };
        // The two rows mark the term in opposite ways: bold without a background on the selected
        // row, a background without bold on the other.
        QVERIFY(formatOfTerm(1).fontWeight() >= QFont::Bold);
        QCOMPARE(formatOfTerm(1).background().style(), Qt::NoBrush);
        QVERIFY(formatOfTerm(0).fontWeight() < QFont::Bold);
        QVERIFY(formatOfTerm(0).background().style() != Qt::NoBrush);
        m.setSelectedId(QStringLiteral("a"));
        QCOMPARE(changed.count(), 3);  // b loses it, a gets it
        QCOMPARE(m.data(m.index(1), SidebarModel::IsSelectedRole).toBool(), false);
    }

    // The list's selection is the interface state's: none while the favourites are shown, and
    // a picked row switches back to the chats with that conversation and no scroll target.
    void selectionGoesThroughTheInterfaceState() {
        SidebarModel m;
        m.apply(input({summary("a", 0), summary("b", 0.1)}), kNow);
        AppState state;
        state.setSelectedConversationId(QStringLiteral("a"));
        // The state already has a selection at this point; following it takes that over at once,
        // without waiting for a change.
        m.followSelection(state);
        QCOMPARE(m.selectedId(), QStringLiteral("a"));

        state.setMode(AppState::Mode::Favorites);
        // Set after the mode so that there is a target which picking a row can be seen to clear.
        state.setScrollTarget(QStringLiteral("row-7"));
        QCOMPARE(m.selectedId(), QString());
        QCOMPARE(m.data(m.index(0), SidebarModel::IsSelectedRole).toBool(), false);
        // The model shows no selection, but the state still remembers the conversation for the way
        // back to the chats.
        QCOMPARE(state.selectedConversationId(), std::optional<QString>(QStringLiteral("a")));

        m.select(QStringLiteral("b"));
        QCOMPARE(state.mode(), AppState::Mode::Chats);
        QCOMPARE(state.selectedConversationId(), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(state.scrollTarget(), std::optional<QString>());
        // The pick went into the state and came back to the model from there, so both name the
        // same conversation.
        QCOMPARE(m.selectedId(), QStringLiteral("b"));
        QCOMPARE(m.data(m.index(1), SidebarModel::IsSelectedRole).toBool(), true);

        // A list that clears its selection leaves the state alone.
        m.select(QString());
        QCOMPARE(state.selectedConversationId(), std::optional<QString>(QStringLiteral("b")));
    }

    void collectionMarkFollowsTheActiveCollection() {
        SidebarModel m;
        auto in = input({summary("a", 0), summary("b", 0.1)});
        m.apply(in, kNow);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        // The rows stay the same and only the collection differs, so the second apply() must find
        // the one row whose mark changed.
        in.collected = {"b"};
        m.apply(in, kNow);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m.data(m.index(1), SidebarModel::InCollectionRole).toBool(), true);
        in.collected.clear();
        m.apply(in, kNow);
        QCOMPARE(m.data(m.index(1), SidebarModel::InCollectionRole).toBool(), false);
    }
};

// Supplies the application object that the text documents above need for their fonts.
QTEST_MAIN(SidebarModelTest)
#include "SidebarModelTest.moc"
