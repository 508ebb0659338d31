/*
 * Turns clock readings and file times into Date values and prints dates as UTC text. Times come in
 * as Unix seconds through Date::fromUnix and go out through unixTime(), so the shift to 2001 stays
 * in the header. Both text forms take their fields from utcParts and fall back to the Unix epoch
 * when it refuses a value.
 */
#include "foundation/Date.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace brinquell {

Date Date::now() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return fromUnix(static_cast<double>(ns) / 1e9);
}

namespace {

bool utcParts(double unixSeconds, std::tm& out) {
    if (!std::isfinite(unixSeconds)) return false;
    // Rounds down, since a plain cast goes towards zero: -0.5 must give 23:59:59 of 1969-12-31,
    // not midnight of the next day.
    std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
    return gmtime_r(&t, &out) != nullptr;
}

}  // namespace

bool Date::isCalendarDate() const {
    // 0001-01-01T00:00:00Z and 10000-01-01T00:00:00Z in Unix seconds.
    const double unix = unixTime();
    // NaN fails both comparisons and so counts as no calendar date.
    return unix >= -62135596800.0 && unix < 253402300800.0;
}

std::string Date::iso8601() const {
    std::tm tm{};
    if (!utcParts(unixTime(), tm)) return "1970-01-01T00:00:00Z";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string Date::fileStamp() const {
    std::tm tm{};
    if (!utcParts(unixTime(), tm)) return "19700101T000000Z";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. 2001-01-01 becomes year 2000:
    // era 5, yoe 0, doy 306, so 5 * 146097 + 306 - 719468 = 11323 days, which times 86400 is
    // kUnixOffset.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

Date modificationDate(const struct stat& st) {
    // Whole seconds and nanoseconds apart, so the same file always gives the same double.
    double unix = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    return Date::fromUnix(unix);
}

std::optional<FileStat> statFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStat fs;
    fs.modified = modificationDate(st);
    fs.size = static_cast<std::int64_t>(st.st_size);
    fs.isRegular = S_ISREG(st.st_mode);
    fs.isDirectory = S_ISDIR(st.st_mode);
    return fs;
}

}  // namespace brinquell
