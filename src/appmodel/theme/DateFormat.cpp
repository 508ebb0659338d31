/*
 * Writes dates by building Qt format patterns: the helpers take field order, separators and hour
 * cycle from the locale's own patterns, and the public functions render the result. Date-times are
 * converted to local time first, while a bare QDate is used as it is. The interface locale is
 * shared state that setInterfaceLanguage replaces.
 */
#include "theme/DateFormat.h"

#include "foundation/DateDisplay.h"
#include "theme/SharedLocale.h"

namespace brinquell::DateFormat {

namespace {

SharedLocale& interfaceLocale() {
    static SharedLocale locale(localeFor(false, QLocale::system()));
    return locale;
}

// Whether the locale writes the day before the month (as most of Europe does).
bool dayFirst(const QLocale& locale) {
    // In "dd.MM.yy" d stands at 0 and M at 3, so the day is first; "M/d/yy" and "yyyy-MM-dd" both
    // count as month first.
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    return f.indexOf(QLatin1Char('d')) < f.indexOf(QLatin1Char('M'));
}

// "d. MMM" in German, "d MMM" elsewhere day-first, "MMM d" month-first.
QString dayMonth(const QLocale& locale) {
    if (!dayFirst(locale)) return QStringLiteral("MMM d");
    return locale.language() == QLocale::German ? QStringLiteral("d. MMM") : QStringLiteral("d MMM");
}

// The locale's own short time (its hour cycle), hours and minutes only.
QString timePattern(const QLocale& locale) {
    QString f = locale.timeFormat(QLocale::ShortFormat);
    // "HH:mm:ss" becomes "HH:mm"; a pattern without ":ss" stays as it is.
    f.remove(QLatin1String(":ss"));
    return f;
}

// The locale's long date pattern with the weekday and its separator taken out.
QString longDatePattern(const QLocale& locale) {
    QString f = locale.dateFormat(QLocale::LongFormat);
    const qsizetype at = f.indexOf(QLatin1String("dddd"));
    if (at < 0) return f;
    // For "dddd, d. MMMM yyyy" end moves from 4 to 6, past the comma and the blank, which leaves
    // "d. MMMM yyyy".
    qsizetype end = at + 4;
    while (end < f.size() && (f[end] == QLatin1Char(',') || f[end] == QLatin1Char(' '))) ++end;
    qsizetype start = at;
    // With the weekday last, the separator before it has to go: "d MMMM yyyy, dddd" leaves "d MMMM
    // yyyy".
    if (end == f.size()) {
        while (start > 0 && (f[start - 1] == QLatin1Char(',') || f[start - 1] == QLatin1Char(' '))) --start;
    }
    f.remove(start, end - start);
    return f;
}

// Seconds to whole milliseconds, the rest cut off: 1.5 gives 1500.
QDateTime fromDate(Date date) { return QDateTime::fromMSecsSinceEpoch(qint64(date.unixTime() * 1000.0)); }

}  // namespace

QLocale localeFor(bool english, const QLocale& process) {
    const QLocale::Language language = english ? QLocale::English : QLocale::German;
    // Only the language is compared. English asked of a "de_AT" process gives English with Austria
    // as territory.
    if (process.language() == language) return process;
    return QLocale(language, process.territory());
}

void setInterfaceLanguage(bool english) { interfaceLocale().set(localeFor(english, QLocale::system())); }

QLocale locale() { return interfaceLocale().get(); }

QString shortDisplay(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    if (!date.isValid()) return {};
    const QDateTime local = date.toLocalTime();
    const QDateTime today = now.toLocalTime();
    // Calendar days are compared, not 24 hours: at 00:10, a moment from 23:50 the evening before
    // already gets its date.
    if (local.date() == today.date()) return locale.toString(local.time(), timePattern(locale));
    if (local.date().year() == today.date().year()) {
        // The quotes keep the comma and blank literal, as in "d. MMM', 'HH:mm".
        return locale.toString(local, dayMonth(locale) + QStringLiteral("', '") + timePattern(locale));
    }
    return abbreviated(local.date(), locale);
}

QString shortDisplay(const QDateTime& date) { return shortDisplay(date, QDateTime::currentDateTime(), locale()); }

QString abbreviated(const QDate& date, const QLocale& locale) {
    const QString yearSep = dayFirst(locale) ? QStringLiteral(" ") : QStringLiteral(", ");
    // The pattern becomes "d. MMM' 'yyyy" or "MMM d', 'yyyy", with the separator quoted.
    return locale.toString(date, dayMonth(locale) + QStringLiteral("'") + yearSep + QStringLiteral("'yyyy"));
}

QString monthYear(const QDate& day, const QLocale& locale) {
    // The year is padded to four digits: 987 gives "0987".
    return locale.standaloneMonthName(day.month(), QLocale::LongFormat) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString longDateTime(const QDateTime& date, const QLocale& locale) {
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), longDatePattern(locale)) + QStringLiteral(", ") +
           locale.toString(local.time(), timePattern(locale));
}

QString numericDateTime(const QDateTime& date, const QLocale& locale) {
    const QDateTime local = date.toLocalTime();
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // Tested first, because replacing inside "yyyy" would turn it into eight letters; "dd.MM.yy"
    // becomes "dd.MM.yyyy".
    if (!dateFormat.contains(QLatin1String("yyyy"))) dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(local.date(), dateFormat) + QStringLiteral(", ") +
           locale.toString(local.time(), timePattern(locale));
}

void installAsCoreFormatter() {
    // Both lambdas look up the interface locale on each call, so a later language change reaches
    // the core without installing them again.
    DateDisplay::setShortFormatter([](Date date) { return shortDisplay(fromDate(date)).toStdString(); });
    DateDisplay::setMediumFormatter([](Date date) { return numericDateTime(fromDate(date), locale()).toStdString(); });
}

}  // namespace brinquell::DateFormat
