#pragma once

#include <QLocale>
#include <QString>

// Every number the window writes with a decimal mark or in short form, as the interface
// language writes it whatever the process locale says: "8.6K" and "2.8 MB" in English also on a
// German system, "8600" and "2,8 MB" in German. Each form takes the locale explicitly (tests) or
// uses the interface's.
namespace brinquell::NumberFormat {

// The locale of the window's numbers for the interface language: the process locale when it
// speaks that language (keeping "de_CH" or "en_GB"), else the language's own ("en_US",
// "de_DE"): the region of another language would give English numbers a decimal comma.
QLocale localeFor(bool english, const QLocale& process);

// Chooses the interface language of every number below (German until called).
void setInterfaceLanguage(bool english);
QLocale locale();

// A byte count in decimal units of 1000 with one decimal place ("2.8 MB", "2,8 MB").
QString dataSize(qint64 bytes, const QLocale& locale);
QString dataSize(qint64 bytes);

// A whole number in the locale's short compact notation of the Unicode CLDR ("8.6K", "12K",
// "1,2 Mio."); the plain number when that notation is not at hand.
QString compact(qint64 value, const QLocale& locale);
QString compact(qint64 value);

}  // namespace brinquell::NumberFormat
