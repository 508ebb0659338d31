#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"

// The few conversions between core values and what QML reads.
namespace brinquell::qtv {

inline QString str(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string str(const QString& s) { return s.toStdString(); }

inline QDateTime dateTime(Date d) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(d.unixTime() * 1000.0));
}
// An invalid QVariant when the date is absent.
inline QVariant dateTime(const std::optional<Date>& d) { return d ? QVariant(dateTime(*d)) : QVariant(); }

inline QStringList strings(const std::vector<std::string>& list) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& s : list) out << str(s);
    return out;
}

}  // namespace brinquell::qtv
