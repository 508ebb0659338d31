/*
 * Checks the headings that sort conversations by age: label names the section for one date, and
 * group gathers rows under those names. "Now" is always handed in, so the results do not depend on
 * the day the test runs. Today and yesterday go by the calendar day, the sections after them by
 * whole days passed, with limits at 7 and 30, and older dates get their month and year.
 */
#include <QTest>
#include <QTimeZone>

#include "listings/DateGrouping.h"

using namespace brinquell;

namespace {

const QTimeZone kBerlin("Europe/Berlin");

QDateTime at(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), kBerlin);
}

Date dateOf(const QDateTime& t) { return Date::fromUnix(static_cast<double>(t.toSecsSinceEpoch())); }

// The title is read from s.id because id has been moved from by then.
ConversationSummary summary(std::string id, const QDateTime& updated) {
    ConversationSummary s;
    s.id = std::move(id);
    s.title = s.id;
    s.updatedAt = dateOf(updated);
    return s;
}

}  // namespace

class DateGroupingTest : public QObject {
    Q_OBJECT

private slots:
    void labels_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("updated");
        QTest::addColumn<QString>("label");
        // Two days after the change to summer time, so that whole days span it.
        const QDateTime now = at(2026, 3, 31, 12, 0);
        QTest::newRow("00:01 today") << now << at(2026, 3, 31, 0, 1) << "Heute";
        QTest::newRow("later today") << now << at(2026, 3, 31, 23, 59) << "Heute";
        QTest::newRow("23:59 yesterday") << now << at(2026, 3, 30, 23, 59) << "Gestern";
        QTest::newRow("00:00 yesterday") << now << at(2026, 3, 30, 0, 0) << "Gestern";
        // Only 36 hours and a minute have passed, but the calendar day is neither today nor
        // yesterday.
        QTest::newRow("2 days") << now << at(2026, 3, 29, 23, 59) << "Letzte 7 Tage";
        QTest::newRow("6 whole days") << now << now.addDays(-6) << "Letzte 7 Tage";
        // Seven midnights have passed, but not seven whole days.
        QTest::newRow("6 days 23:59") << now << now.addDays(-7).addSecs(60) << "Letzte 7 Tage";
        // From 24 March 12:00 to 31 March 12:00 is 167 hours, because the clock change took one.
        // It still counts as seven whole days, so dividing the seconds by 24 hours would give six
        // and the wrong section.
        QTest::newRow("7 whole days") << now << now.addDays(-7) << "Letzte 30 Tage";
        QTest::newRow("29 whole days") << now << now.addDays(-29) << "Letzte 30 Tage";
        QTest::newRow("29 days 23:59") << now << now.addDays(-30).addSecs(60) << "Letzte 30 Tage";
        // This is 1 March, so the month section can carry the name of the current month.
        QTest::newRow("30 whole days") << now << now.addDays(-30) << "März 2026";
        QTest::newRow("earlier year") << now << at(2025, 12, 24, 18, 0) << "Dezember 2025";
        QTest::newRow("future later today") << now << at(2026, 3, 31, 20, 0) << "Heute";
        // A date ahead of now has a negative age, which is below the limit of seven days; only the
        // rest of today is "Heute".
        QTest::newRow("future tomorrow") << now << at(2026, 4, 1, 9, 0) << "Letzte 7 Tage";
        QTest::newRow("far future") << now << at(2027, 6, 1, 9, 0) << "Letzte 7 Tage";
        // Just after midnight, yesterday evening is "Gestern" although only minutes passed.
        QTest::newRow("minutes before midnight") << at(2026, 3, 31, 0, 5) << at(2026, 3, 30, 23, 55)
                                                  << "Gestern";
    }

    void labels() {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, updated);
        QFETCH(QString, label);
        QCOMPARE(DateGrouping::label(dateOf(updated), now, QLocale(QLocale::German)), label);
    }

    // July is 166 days before this "now", far past the 30 day limit, so the month name is used and
    // only the locale differs.
    void monthNamesComeFromTheLocale() {
        const QDateTime now = at(2026, 12, 16, 12, 0);
        Date july = dateOf(at(2026, 7, 3, 10, 0));
        QCOMPARE(DateGrouping::label(july, now, QLocale(QLocale::English)), QStringLiteral("July 2026"));
        QCOMPARE(DateGrouping::label(july, now, QLocale(QLocale::German)), QStringLiteral("Juli 2026"));
    }

    void sectionsInOrderOfFirstOccurrence() {
        const QDateTime now = at(2026, 3, 31, 12, 0);
        // Not ordered by date: two January rows far apart end up in one section.
        std::vector<ConversationSummary> rows{
            summary("jan-a", at(2026, 1, 20, 9, 0)), summary("today", at(2026, 3, 31, 8, 0)),
            summary("feb", at(2026, 2, 10, 9, 0)),   summary("yesterday", at(2026, 3, 30, 8, 0)),
            summary("jan-b", at(2026, 1, 2, 9, 0)),
        };
        // "jan-a" opens the January section first, and "jan-b", the fifth row, joins it instead of
        // opening a second one.
        auto sections = DateGrouping::group(rows, now, QLocale(QLocale::German));
        QStringList got;
        for (const auto& s : sections) {
            QStringList ids;
            for (const auto& r : s.summaries) ids << QString::fromStdString(r.id);
            // One string per section lets a single comparison check the labels, the order of the
            // sections and the order of the rows within them.
            got << s.label + ": " + ids.join(u',');
        }
        QCOMPARE(got, (QStringList{"Januar 2026: jan-a,jan-b", "Heute: today", "Februar 2026: feb",
                                   "Gestern: yesterday"}));
        QVERIFY(DateGrouping::group({}, now, QLocale(QLocale::German)).empty());
    }
};

QTEST_GUILESS_MAIN(DateGroupingTest)
#include "DateGroupingTest.moc"
