#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace brinquell::ShortDate {

// The short date of list rows, favourite cards and action bars, in the local time zone: the
// time alone for a moment of today; day, abbreviated month and time within the year of `now`;
// else day, abbreviated month and year. The locale gives field order, month names and the
// hour cycle.
QString display(const QDateTime& date, const QDateTime& now, const QLocale& locale);

// A date alone with abbreviated month and year ("17. Dez. 2026", "Dec 17, 2026").
QString abbreviated(const QDate& date, const QLocale& locale);

// The same against the current time and the default locale.
QString display(const QDateTime& date);

// Makes the core's short dates (self-test output and the like) follow the window's locale.
void installAsCoreFormatter();

}  // namespace brinquell::ShortDate
