#include "theme/NumberFormat.h"

#include <unicode/numberformatter.h>

#include <QReadWriteLock>

namespace brinquell::NumberFormat {

namespace {

QReadWriteLock& guard() {
    static QReadWriteLock lock;
    return lock;
}

QLocale& interfaceLocale() {
    static QLocale locale = localeFor(false, QLocale::system());
    return locale;
}

}  // namespace

QLocale localeFor(bool english, const QLocale& process) {
    const QLocale::Language language = english ? QLocale::English : QLocale::German;
    if (process.language() == language) return process;
    return QLocale(language);
}

void setInterfaceLanguage(bool english) {
    const QLocale chosen = localeFor(english, QLocale::system());
    QWriteLocker lock(&guard());
    interfaceLocale() = chosen;
}

QLocale locale() {
    QReadLocker lock(&guard());
    return interfaceLocale();
}

QString dataSize(qint64 bytes, const QLocale& locale) {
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
    if (U_FAILURE(status)) return locale.toString(value);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString compact(qint64 value) { return compact(value, locale()); }

}  // namespace brinquell::NumberFormat
