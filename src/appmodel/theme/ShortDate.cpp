#include "theme/ShortDate.h"

#include "foundation/DateDisplay.h"

namespace brinquell::ShortDate {

namespace {

// Whether the locale writes the day before the month (as most of Europe does).
bool dayFirst(const QLocale& locale) {
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    return f.indexOf(QLatin1Char('d')) < f.indexOf(QLatin1Char('M'));
}

// "d. MMM" in German, "d MMM" elsewhere day-first, "MMM d" month-first.
QString dayMonth(const QLocale& locale) {
    if (!dayFirst(locale)) return QStringLiteral("MMM d");
    return locale.language() == QLocale::German ? QStringLiteral("d. MMM") : QStringLiteral("d MMM");
}

// The locale's own short time (hours and minutes, its hour cycle).
QString timePattern(const QLocale& locale) {
    return locale.timeFormat(QLocale::ShortFormat);
}

}  // namespace

QString display(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    if (!date.isValid()) return {};
    const QDateTime local = date.toLocalTime();
    const QDateTime today = now.toLocalTime();
    if (local.date() == today.date()) return locale.toString(local.time(), timePattern(locale));
    if (local.date().year() == today.date().year()) {
        return locale.toString(local, dayMonth(locale) + QStringLiteral("', '") + timePattern(locale));
    }
    return abbreviated(local.date(), locale);
}

QString abbreviated(const QDate& date, const QLocale& locale) {
    const QString yearSep = dayFirst(locale) ? QStringLiteral(" ") : QStringLiteral(", ");
    return locale.toString(date, dayMonth(locale) + QStringLiteral("'") + yearSep + QStringLiteral("'yyyy"));
}

QString display(const QDateTime& date) { return display(date, QDateTime::currentDateTime(), QLocale()); }

void installAsCoreFormatter() {
    DateDisplay::setShortFormatter([](Date date) {
        const QDateTime dt = QDateTime::fromMSecsSinceEpoch(qint64(date.unixTime() * 1000.0));
        return display(dt).toStdString();
    });
}

}  // namespace brinquell::ShortDate
