/*
 * Sorts conversations into labelled date sections relative to a given moment. Each update time is
 * converted to that moment's time zone, turned into a label, and gathered with the others that
 * share the label.
 */
#include "models/DateGrouping.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <cmath>
#include <unordered_map>

namespace brinquell::DateGrouping {

QDateTime toDateTime(Date date, const QDateTime& now) {
    auto ms = static_cast<qint64>(std::llround(date.unixTime() * 1000.0));
    // Taking the zone from `now` makes the calendar days in label() comparable.
    return QDateTime::fromMSecsSinceEpoch(ms, now.timeZone());
}

int wholeDays(const QDateTime& from, const QDateTime& to) {
    if (from > to) return -wholeDays(to, from);
    auto days = static_cast<int>(from.date().daysTo(to.date()));
    // Adding a day keeps the time of day: a later time of day than now means one day less.
    while (days > 0 && from.addDays(days) > to) --days;
    return days;
}

namespace {
QString monthLabel(const QDate& day, const QLocale& locale) {
    return locale.standaloneMonthName(day.month(), QLocale::LongFormat) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
}
}  // namespace

QString label(Date date, const QDateTime& now, const QLocale& locale) {
    QDateTime d = toDateTime(date, now);
    QDate today = now.date();
    if (d.date() == today) return QCoreApplication::translate("DateGrouping", "Heute");
    if (d.date() == today.addDays(-1)) return QCoreApplication::translate("DateGrouping", "Gestern");
    // Today and yesterday went by calendar date; from here whole elapsed days count, so exactly 7
    // falls into the 30-day section.
    int n = wholeDays(d, now);
    if (n < 7) return QCoreApplication::translate("DateGrouping", "Letzte 7 Tage");
    if (n < 30) return QCoreApplication::translate("DateGrouping", "Letzte 30 Tage");
    return monthLabel(d.date(), locale);
}

std::vector<Section> group(const std::vector<ConversationSummary>& summaries, const QDateTime& now,
                           const QLocale& locale) {
    std::vector<Section> sections;
    std::unordered_map<QString, std::size_t> index;
    for (const auto& s : summaries) {
        QString l = label(s.updatedAt, now, locale);
        // The label maps to a position, not a pointer, because push_back may move the sections.
        // Sections keep the order in which their labels first appear, and summaries keep their
        // input order.
        auto [it, added] = index.emplace(l, sections.size());
        if (added) sections.push_back(Section{l, {}});
        sections[it->second].summaries.push_back(s);
    }
    return sections;
}

std::vector<Section> group(const std::vector<ConversationSummary>& summaries) {
    return group(summaries, QDateTime::currentDateTime(), QLocale());
}

}  // namespace brinquell::DateGrouping
