#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct stat;

namespace brinquell {

// A point in time as seconds since 2001-01-01T00:00:00Z, the stored form of every date.
struct Date {
    double seconds = 0;

    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double kUnixOffset = 978307200.0;

    static Date now();
    static Date fromUnix(double unixSeconds) { return Date{unixSeconds - kUnixOffset}; }
    // The earliest representable moment in practice (year 1), used for "unknown".
    static Date distantPast() { return Date{-63114076800.0}; }

    double unixTime() const { return seconds + kUnixOffset; }

    // Whether the date falls within the years 1 to 9999 (UTC), the dates a calendar form shows;
    // reports leave other dates out.
    bool isCalendarDate() const;

    // ISO 8601 in UTC with whole seconds: "2026-05-01T09:30:00Z".
    std::string iso8601() const;

    // 20261216T132900Z: a compact UTC stamp for file names.
    std::string fileStamp() const;

    auto operator<=>(const Date&) const = default;
    bool operator==(const Date&) const = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);

// The one conversion of a file's modification time, so that a stored date compares equal to a
// fresh stat of the same file.
Date modificationDate(const struct stat& st);

struct FileStat {
    Date modified;
    std::int64_t size = 0;
    bool isRegular = false;
    bool isDirectory = false;
};

// stat() of a path, following links; nothing when it cannot be read.
std::optional<FileStat> statFile(const std::filesystem::path& path);

}  // namespace brinquell
