/*
 * Formats dates in local time, through an installed formatter or else in the German form. The two
 * formatter slots are shared by all threads and guarded by one mutex. A display call copies its
 * slot under the lock and runs the copy after releasing it. The German forms give an empty string
 * for a date that has no local calendar fields.
 */
#include "foundation/DateDisplay.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace brinquell::DateDisplay {

namespace {

std::mutex& mutex() {
    static std::mutex m;
    return m;
}
Formatter& mediumSlot() {
    static Formatter f;
    return f;
}
Formatter& shortSlot() {
    static Formatter f;
    return f;
}

bool localParts(Date date, std::tm& out) {
    double unix = date.unixTime();
    if (!std::isfinite(unix)) return false;
    std::time_t t = static_cast<std::time_t>(std::floor(unix));
    return localtime_r(&t, &out) != nullptr;
}

// The abbreviated month names of the German locale data.
const char* const kMonths[12] = {"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni",
                                 "Juli", "Aug.", "Sept.", "Okt.", "Nov.", "Dez."};

}  // namespace

void setMediumFormatter(Formatter formatter) {
    std::lock_guard lock(mutex());
    mediumSlot() = std::move(formatter);
}

void setShortFormatter(Formatter formatter) {
    std::lock_guard lock(mutex());
    shortSlot() = std::move(formatter);
}

std::string medium(Date date) {
    Formatter f;
    {
        // Held for the copy only: a formatter may itself install another one, which would deadlock
        // on this non-recursive mutex if the call ran under it.
        std::lock_guard lock(mutex());
        f = mediumSlot();
    }
    return f ? f(date) : germanMedium(date);
}

std::string shortDisplay(Date date) {
    Formatter f;
    {
        std::lock_guard lock(mutex());
        f = shortSlot();
    }
    return f ? f(date) : germanShort(date, Date::now());
}

std::string germanMedium(Date date) {
    std::tm tm{};
    if (!localParts(date, tm)) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%d, %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min);
    return buf;
}

std::string germanShort(Date date, Date now) {
    std::tm tm{};
    std::tm today{};
    if (!localParts(date, tm) || !localParts(now, today)) return {};
    char buf[64];
    // The day of the year counts only together with the year: 16 December is day 349 in both 2025
    // and 2026. With `now` on 2026-12-16, the 2025 date falls through to the last form, with its
    // year and without a time.
    if (tm.tm_year == today.tm_year && tm.tm_yday == today.tm_yday) {
        std::snprintf(buf, sizeof buf, "%02d:%02d", tm.tm_hour, tm.tm_min);
    } else if (tm.tm_year == today.tm_year) {
        std::snprintf(buf, sizeof buf, "%d. %s, %02d:%02d", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_hour, tm.tm_min);
    } else {
        std::snprintf(buf, sizeof buf, "%d. %s %d", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900);
    }
    return buf;
}

}  // namespace brinquell::DateDisplay
