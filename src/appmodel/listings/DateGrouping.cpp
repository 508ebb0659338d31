#include "listings/DateGrouping.h"
#include "theme/DateFormat.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <cmath>
#include <unordered_map>

namespace brinquell::DateGrouping {

namespace {

qint64 msecsSinceEpoch(Date date) { return static_cast<qint64>(std::llround(date.unixTime() * 1000.0)); }

QString monthLabel(const QDate& day, const QLocale& locale) { return DateFormat::monthYear(day, locale); }

// Labels many dates against one "now": the day and whole-day limits are worked out once, and
// a month's limits when the first date of it is met, so that a long list costs one time-zone
// conversion per month instead of one per row.
class Labeler {
public:
    Labeler(const QDateTime& now, const QLocale& locale) : now_(now), locale_(locale) {
        const QTimeZone zone = now.timeZone();
        const QDate today = now.date();
        startOfToday_ = today.startOfDay(zone).toMSecsSinceEpoch();
        startOfTomorrow_ = today.addDays(1).startOfDay(zone).toMSecsSinceEpoch();
        startOfYesterday_ = today.addDays(-1).startOfDay(zone).toMSecsSinceEpoch();
        // Fewer than N whole days have passed since D exactly when D lies after now minus N
        // days (the same time of day, N calendar days earlier).
        sevenDaysAgo_ = now.addDays(-7).toMSecsSinceEpoch();
        thirtyDaysAgo_ = now.addDays(-30).toMSecsSinceEpoch();
    }

    QString label(Date date) {
        const qint64 ms = msecsSinceEpoch(date);
        if (ms >= startOfToday_ && ms < startOfTomorrow_) return QCoreApplication::translate("DateGrouping", "Heute");
        if (ms >= startOfYesterday_ && ms < startOfToday_)
            return QCoreApplication::translate("DateGrouping", "Gestern");
        if (ms > sevenDaysAgo_) return QCoreApplication::translate("DateGrouping", "Letzte 7 Tage");
        if (ms > thirtyDaysAgo_) return QCoreApplication::translate("DateGrouping", "Letzte 30 Tage");
        if (!(ms >= monthStart_ && ms < monthEnd_)) {
            const QTimeZone zone = now_.timeZone();
            const QDate day = QDateTime::fromMSecsSinceEpoch(ms, zone).date();
            const QDate first(day.year(), day.month(), 1);
            monthStart_ = first.startOfDay(zone).toMSecsSinceEpoch();
            monthEnd_ = first.addMonths(1).startOfDay(zone).toMSecsSinceEpoch();
            month_ = monthLabel(day, locale_);
        }
        return month_;
    }

private:
    QDateTime now_;
    QLocale locale_;
    qint64 startOfToday_ = 0, startOfTomorrow_ = 0, startOfYesterday_ = 0;
    qint64 sevenDaysAgo_ = 0, thirtyDaysAgo_ = 0;
    qint64 monthStart_ = 0, monthEnd_ = 0;  // the month of the last month label given
    QString month_;
};

}  // namespace

QString label(Date date, const QDateTime& now, const QLocale& locale) {
    return Labeler(now, locale).label(date);
}

std::vector<Section> group(const std::vector<ConversationSummary>& summaries, const QDateTime& now,
                           const QLocale& locale) {
    std::vector<Section> sections;
    std::unordered_map<QString, std::size_t> index;
    Labeler labeler(now, locale);
    for (const auto& s : summaries) {
        QString l = labeler.label(s.updatedAt);
        auto [it, added] = index.emplace(l, sections.size());
        if (added) sections.push_back(Section{l, {}});
        sections[it->second].summaries.push_back(s);
    }
    return sections;
}

std::vector<Section> group(const std::vector<ConversationSummary>& summaries) {
    return group(summaries, QDateTime::currentDateTime(), DateFormat::locale());
}

}  // namespace brinquell::DateGrouping
