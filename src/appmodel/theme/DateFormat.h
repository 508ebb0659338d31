#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Every date the window writes, in the interface language whatever the process locale says.
// Each form takes the locale explicitly (tests) or uses the interface's.
namespace brinquell::DateFormat {

// The locale of the window's dates for the interface language: the process locale when it
// speaks that language (keeping "de_AT" or "en_GB"), else the language in the process's region
// (a C locale has none, which gives the language's main region).
QLocale localeFor(bool english, const QLocale& process);

// Chooses the interface language of every date below (German until called).
void setInterfaceLanguage(bool english);
QLocale locale();

// The short date of list rows, favourite cards and action bars, in the local time zone: the
// time alone for a moment of today; day, abbreviated month and time within the year of `now`;
// else day, abbreviated month and year. The locale gives field order, month names and the
// hour cycle; the time has hours and minutes only.
QString shortDisplay(const QDateTime& date, const QDateTime& now, const QLocale& locale);
QString shortDisplay(const QDateTime& date);

// A date alone with abbreviated month and year ("17. Dez. 2026", "Dec 17, 2026").
QString abbreviated(const QDate& date, const QLocale& locale);

// Stand-alone full month name and year ("Dezember 2026", "December 2026").
QString monthYear(const QDate& day, const QLocale& locale);

// The long date without weekday and the short time ("16. Dezember 2026, 15:00",
// "December 16, 2026, 3:00 PM"), in the local time zone.
QString longDateTime(const QDateTime& date, const QLocale& locale);

// The numeric date with the whole year and the short time ("16.12.2026, 15:00",
// "12/16/2026, 3:00 PM"), in the local time zone.
QString numericDateTime(const QDateTime& date, const QLocale& locale);

// Makes the core's dates (the Markdown export, search rows) follow the window's forms.
void installAsCoreFormatter();

}  // namespace brinquell::DateFormat
