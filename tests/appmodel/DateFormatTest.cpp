/*
 * Runs a table of expected date texts, in German and in English, through the models and text
 * functions that write dates. Each row first sets the interface language in DateFormat, then
 * produces one text from the fixed moment kMoment and compares it whole. Some calls take the
 * locale as an argument; others are given none and must still follow the language just set. That
 * language outlives a row, hence the reset after the table.
 */
#include <QTest>
#include <QTimeZone>

#include "base/QtValues.h"
#include "listings/DateGrouping.h"
#include "screens/FavoritesScreenModel.h"
#include "screens/ResultViewerModel.h"
#include "stores/BackupSettingsStore.h"
#include "texts/ConversationHeaderText.h"
#include "theme/DateFormat.h"

using namespace brinquell;

namespace {

// 16 December 2025, 15:00:02 in Berlin (the test's time zone).
const QDateTime kMoment(QDate(2025, 12, 16), QTime(15, 0, 2), QTimeZone("Europe/Berlin"));
// "Now" for the short forms: the same year, a few days later.
const QDateTime kNow(QDate(2025, 12, 20), QTime(9, 0), QTimeZone("Europe/Berlin"));

// Only the instant in whole seconds is passed on, not the time zone of the moment.
Date dateOf(const QDateTime& moment) { return Date::fromUnix(double(moment.toSecsSinceEpoch())); }

}  // namespace

// Every date the window writes, under the C locale (the program started from a bare shell or
// a service): the interface language decides words, order and clock, never the process locale.
class DateFormatTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before the first row, and a failure here keeps the rows from running at
    // all.
    void initTestCase() {
        // The test runs with LC_ALL=C; make sure it really does.
        QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
    }

    // The last row of the table is an English one, so without this the language would stay
    // English.
    void cleanupTestCase() { DateFormat::setInterfaceLanguage(false); }

    void datesFollowTheInterfaceLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("expected");
        // The form is also the key of the if chain in the test: a form that matches no branch
        // leaves the text empty and fails the comparison. The nine entries give eighteen rows. In
        // "backup status" only the date changes with the language, the sentence stays German.
        const struct {
            const char* form;
            const char* german;
            const char* english;
        } rows[] = {
            {"sidebar section", "Dezember 2025", "December 2025"},
            {"favourites month", "Dezember 2025", "December 2025"},
            {"short date this year", "16. Dez., 15:00", "Dec 16, 3:00 PM"},
            {"short date earlier year", "16. Dez. 2025", "Dec 16, 2025"},
            {"short date today", "15:00", "3:00 PM"},
            {"favourite card", "16. Dez. 2025", "Dec 16, 2025"},
            {"conversation header", "16. Dez. 2025 – 20. Dez. 2025", "Dec 16, 2025 – Dec 20, 2025"},
            {"result viewer", "· 16. Dezember 2025, 15:00 · claude-x", "· December 16, 2025, 3:00 PM · claude-x"},
            {"backup status", "Letzter Lauf: 16.12.2025, 15:00.", "Letzter Lauf: 12/16/2025, 3:00 PM."},
        };
        for (const auto& row : rows) {
            QTest::addRow("de %s", row.form) << false << row.form << QString::fromUtf8(row.german);
            QTest::addRow("en %s", row.form) << true << row.form << QString::fromUtf8(row.english);
        }
    }

    void datesFollowTheInterfaceLanguage() {
        QFETCH(bool, english);
        QFETCH(QString, form);
        QFETCH(QString, expected);
        // Must come before the locale is read and before a model is built, since the models below
        // get no locale.
        DateFormat::setInterfaceLanguage(english);
        const QLocale locale = DateFormat::locale();

        QString actual;
        if (form == u"sidebar section") {
            // Three months after kNow is 20 March 2026, 94 days after the moment, so the label is
            // a month name. Seen from kNow itself the moment is under four days old and would fall
            // under a recent-days label.
            actual = DateGrouping::label(dateOf(kMoment), kNow.addMonths(3), locale);
        } else if (form == u"favourites month" || form == u"favourite card") {
            // A model made as the window makes it, with no locale handed in.
            FavoritesScreenModel model;
            Favorite f;
            f.id = "f";
            f.conversationId = "code:1";
            f.conversationTitle = "T";
            f.messageDate = dateOf(kMoment);
            f.addedAt = dateOf(kMoment);
            model.setFavorites({f});
            const auto role = form == u"favourite card" ? FavoritesScreenModel::DateTextRole
                                                         : FavoritesScreenModel::SectionLabelRole;
            actual = model.data(model.index(0), role).toString();
        } else if (form == u"short date this year") {
            actual = DateFormat::shortDisplay(kMoment, kNow, locale);
        } else if (form == u"short date earlier year") {
            // With "now" in December 2026 the year appears and the clock time goes.
            actual = DateFormat::shortDisplay(kMoment, kNow.addYears(1), locale);
        } else if (form == u"short date today") {
            actual = DateFormat::shortDisplay(kMoment, kMoment.addSecs(60), locale);
        } else if (form == u"conversation header") {
            Conversation c;
            c.source = ChatSource::claudeCode;
            c.createdAt = dateOf(kMoment);
            c.updatedAt = dateOf(kNow);
            // The meta line is split at " · " and only its second part, the span of dates, is
            // compared.
            actual = ConversationHeaderText::metaLine(c, 0, locale).section(QStringLiteral(" · "), 1, 1);
        } else if (form == u"result viewer") {
            GeneratedResult result;
            result.createdAt = dateOf(kMoment);
            result.model = "claude-x";
            actual = ResultViewerModel(result).detail();
        } else if (form == u"backup status") {
            actual = BackupSettingsStore::lastRunText(kMoment, locale);
        }
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(DateFormatTest)
#include "DateFormatTest.moc"
