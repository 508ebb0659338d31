/*
 * Formats data sizes through QLocale and compact numbers through ICU. The interface locale here is
 * separate from the one in DateFormat, so a language change must be set in both.
 */
#include "theme/NumberFormat.h"

#include <unicode/numberformatter.h>

#include "theme/SharedLocale.h"

namespace brinquell::NumberFormat {

namespace {

SharedLocale& interfaceLocale() {
    static SharedLocale locale(localeFor(false, QLocale::system()));
    return locale;
}

}  // namespace

QLocale localeFor(bool english, const QLocale& process) {
    const QLocale::Language language = english ? QLocale::English : QLocale::German;
    if (process.language() == language) return process;
    // Drops the process's territory, unlike DateFormat::localeFor: English asked of a "de_AT"
    // process gives plain English.
    return QLocale(language);
}

void setInterfaceLanguage(bool english) { interfaceLocale().set(localeFor(english, QLocale::system())); }

QLocale locale() { return interfaceLocale().get(); }

QString dataSize(qint64 bytes, const QLocale& locale) {
    // One decimal in steps of 1000: 1500000 bytes give "1.5 MB" in English.
    return locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString dataSize(qint64 bytes) { return dataSize(bytes, locale()); }

QString compact(qint64 value, const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    if (U_FAILURE(status)) return locale.toString(value);
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(icuLocale)
                                        .notation(icu::number::Notation::compactShort())
                                        .formatInt(value, status)
                                        .toString(status);
    // ICU calls pass an earlier failure along in status, so one check covers the whole chain; the
    // fallback is the number written out.
    if (U_FAILURE(status)) return locale.toString(value);
    // Copies by length, since the buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString compact(qint64 value) { return compact(value, locale()); }

}  // namespace brinquell::NumberFormat
