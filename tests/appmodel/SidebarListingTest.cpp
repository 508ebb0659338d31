/*
 * Checks how SidebarListing turns conversation summaries, a query and its hits into titled
 * sections with ordered rows, and which overlay belongs to an empty list. The helpers build the
 * input and flatten a listing into one string per section, such as "Heute: a", so that one
 * comparison covers titles, membership and order. Time, zone and locale are fixed, so the expected
 * German texts do not depend on the machine or the day.
 */
#include <QTest>
#include <QTimeZone>

#include "listings/SidebarListing.h"
#include "model/SearchQuery.h"

using namespace brinquell;

namespace {

const QTimeZone kBerlin("Europe/Berlin");
// Noon keeps the summaries, which are one minute older, well inside their day. kBerlin has to be
// defined first, as constants in one file are initialised in order.
const QDateTime kNow(QDate(2026, 12, 16), QTime(12, 0), kBerlin);

// With 0 days the time is 11:59 on 16 December, with 40 days 11:59 on 6 November. A larger daysAgo
// is an older conversation.
ConversationSummary summary(std::string id, int daysAgo, bool automated = false) {
    ConversationSummary s;
    s.id = std::move(id);
    // Built from s.id, because id has been moved from.
    s.title = "T " + s.id;
    s.updatedAt = Date::fromUnix(static_cast<double>(kNow.addDays(-daysAgo).addSecs(-60).toSecsSinceEpoch()));
    s.isAutomated = automated;
    return s;
}

SearchHits hitsOf(std::initializer_list<std::pair<const char*, std::size_t>> counts) {
    SearchHits hits;
    for (auto [id, n] : counts) hits.emplace(id, SearchHit{id, std::string("… ") + id + " …", n});
    return hits;
}

// Sections and the rows within them keep the listing's order. A section without rows still gives a
// line, with nothing after the colon.
QStringList describe(const SidebarListing::Listing& l) {
    QStringList out;
    for (const auto& section : l.sections) {
        QStringList ids;
        for (const auto& r : l.rows)
            if (r.section == section) ids << QString::fromStdString(r.summary.id);
        out << section + ": " + ids.join(u',');
    }
    return out;
}

SidebarListing::Listing make(const std::vector<ConversationSummary>& visible, const char* query,
                             const SearchHits& hits, bool searching) {
    return SidebarListing::make(visible, SearchQuery(query), hits, searching, kNow, QLocale(QLocale::German));
}

}  // namespace

class SidebarListingTest : public QObject {
    Q_OBJECT

private slots:
    void sections() {
        const std::vector<ConversationSummary> rows{summary("a", 0), summary("b", 1), summary("c", 40)};
        // Without terms (also for a blank text): date sections, never a hits section.
        for (const char* query : {"", "   ", "\"\""}) {
            auto l = make(rows, query, {}, false);
            QVERIFY(!l.ranked);
            QCOMPARE(describe(l), (QStringList{"Heute: a", "Gestern: b", "November 2026: c"}));
        }
        // A pending search without results yet: no sections at all, the busy overlay shows.
        auto pending = make({}, "x", {}, true);
        QVERIFY(pending.ranked);
        QVERIFY(pending.sections.empty());
        QVERIFY(pending.rows.empty());
        // Hits that exist while the search still runs are shown in the one section.
        auto early = make({rows[1]}, "x", hitsOf({{"b", 2}}), true);
        // The title counts rows, not matches: one conversation with two matches gives "1 Treffer".
        QCOMPARE(describe(early), QStringList{"1 Treffer: b"});
        QCOMPARE(early.rows[0].hit->matchCount, std::size_t(2));
        // A finished search without hits: "0 Treffer" without rows.
        QCOMPARE(describe(make({}, "x", {}, false)), QStringList{"0 Treffer: "});
        QCOMPARE(describe(make(rows, "x", hitsOf({{"a", 1}, {"b", 1}, {"c", 1}}), false)),
                 QStringList{"3 Treffer: a,b,c"});
    }

    void rankingByHitsTiesNewestFirst() {
        auto a = summary("a", 3), b = summary("b", 1), c = summary("c", 2);
        auto d = summary("d", 5), e = summary("e", 5);  // same date: their given order stays
        // a leads with 7 matches, d and e follow with 2 each, then b and c with 1 each, where b is
        // a day newer than c.
        auto l = make({b, c, a, d, e}, "x", hitsOf({{"a", 7}, {"b", 1}, {"c", 1}, {"d", 2}, {"e", 2}}), false);
        QCOMPARE(describe(l), QStringList{"5 Treffer: a,d,e,b,c"});
        // Only d and e have changed places in the input, and they do so in the result, so the sort
        // must be stable.
        auto reversed = make({b, c, a, e, d}, "x", hitsOf({{"a", 7}, {"b", 1}, {"c", 1}, {"d", 2}, {"e", 2}}), false);
        QCOMPARE(describe(reversed), QStringList{"5 Treffer: a,e,d,b,c"});
        // A row without a hit counts as none.
        QCOMPARE(describe(make({a, b}, "x", hitsOf({{"b", 1}}), false)), QStringList{"2 Treffer: b,a"});
    }

    void overlays() {
        using O = SidebarListing::Overlay;
        // A false first argument rules out an overlay, even with the other three set.
        QVERIFY(!SidebarListing::overlay(false, true, true, true));
        QCOMPARE(*SidebarListing::overlay(true, true, true, false), (O{true, "Suche läuft …"}));
        QCOMPARE(*SidebarListing::overlay(true, false, false, true), (O{true, "Chats werden geladen …"}));
        // With the last two arguments false nothing is pending, so the flag in O is false. The
        // second argument then chooses between a search without hits and a list without chats.
        QCOMPARE(*SidebarListing::overlay(true, true, false, false), (O{false, "Keine Treffer"}));
        QCOMPARE(*SidebarListing::overlay(true, false, false, false), (O{false, "Noch keine Chats"}));
    }
};

QTEST_GUILESS_MAIN(SidebarListingTest)
#include "SidebarListingTest.moc"
