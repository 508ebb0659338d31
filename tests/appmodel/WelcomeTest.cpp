/*
 * Checks the start page's texts and numbers with data-driven cases: the salutation chosen by hour,
 * the name added to it, and the figures worked out from counted conversation summaries.
 */
#include <QTest>

#include "texts/Welcome.h"

using namespace brinquell;

class WelcomeTest : public QObject {
    Q_OBJECT

private slots:
    // Both sides of each change of salutation are covered, at 5, 11 and 18, and both sides of
    // midnight. Just the hour is passed on; the minutes stand in the row names to show which end
    // of the hour is meant.
    void greetingByHour_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("salutation");
        QTest::newRow("4:59") << 4 << "Guten Abend";
        QTest::newRow("5:00") << 5 << "Guten Morgen";
        QTest::newRow("10:59") << 10 << "Guten Morgen";
        QTest::newRow("11:00") << 11 << "Guten Tag";
        QTest::newRow("17:59") << 17 << "Guten Tag";
        QTest::newRow("18:00") << 18 << "Guten Abend";
        QTest::newRow("0:00") << 0 << "Guten Abend";
        QTest::newRow("23:59") << 23 << "Guten Abend";
    }

    void greetingByHour() {
        QFETCH(int, hour);
        QFETCH(QString, salutation);
        QCOMPARE(Welcome::salutation(hour), salutation);
    }

    void greetingNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("two words") << "Dana Beispiel" << "Guten Tag, Dana";
        QTest::newRow("leading blanks") << "  Dana" << "Guten Tag, Dana";
        QTest::newRow("blanks between") << "Dana   Beispiel " << "Guten Tag, Dana";
        QTest::newRow("one word") << "Dana" << "Guten Tag, Dana";
        QTest::newRow("empty") << "" << "Guten Tag";
        QTest::newRow("blank") << "   " << "Guten Tag";
        // Only the space character separates; a tab is part of the name.
        QTest::newRow("tab") << "Dana\tB" << "Guten Tag, Dana\tB";
        QTest::newRow("umlaut") << "Jürgen Ölmann" << "Guten Tag, Jürgen";
    }

    void greetingNames() {
        QFETCH(QString, name);
        QFETCH(QString, greeting);
        // Hour 12 lies in the "Guten Tag" span, so the rows differ by the name alone.
        QCOMPARE(Welcome::greeting(12, name.toStdString()), greeting);
    }

    void figuresCountEverySource() {
        std::vector<ConversationSummary> rows(4);
        rows[0].source = ChatSource::claudeCode;
        rows[1].source = ChatSource::claudeCode;
        rows[1].isAutomated = true;
        rows[2].source = ChatSource::claudeAI;
        rows[3].source = ChatSource::claudeCode;
        // The two plain claudeCode rows and the claudeAI row make 3, the automated row is the 1
        // counted apart, and the 5 is passed through.
        QCOMPARE(Welcome::figures(Library::countSummaries(rows), 5), (Welcome::Figures{3, 1, 5, 0}));
        // Archiving a row raises the last figure to 1 but leaves the 3: an archived conversation
        // still counts among the others.
        rows[3].isArchived = true;
        QCOMPARE(Welcome::figures(Library::countSummaries(rows), 0), (Welcome::Figures{3, 1, 0, 1}));
        QCOMPARE(Welcome::figures(Library::SummaryCounts{}, 0), Welcome::Figures{});
    }
};

QTEST_GUILESS_MAIN(WelcomeTest)
#include "WelcomeTest.moc"
