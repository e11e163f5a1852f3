// Log stamps: local wall-clock time with its offset, so that a stamp names one instant even in
// the hour that repeats when daylight-saving time ends.
#include "CommonCore/Log/LogStamp.h"

#include "CommonCore/Text/Graphemes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace ulv::LogStamp {

namespace {

// Days from 1970-01-01 to the given civil date of the proleptic Gregorian calendar.
constexpr std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

constexpr bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr unsigned daysInMonth(int year, unsigned month) {
    constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// About 300,000 years either way: beyond that, calendar fields would overflow. Such dates are
// kept to the bound rather than stamped with garbage.
constexpr double farthest = 1e13;

std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string text(Date date) {
    double unix = std::floor(date.unixSeconds());
    if (!(unix >= -farthest)) unix = -farthest;
    if (unix > farthest) unix = farthest;
    const auto seconds = static_cast<std::time_t>(unix);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return std::string(length, ' ');
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d %c%02ld%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return buffer;
}

std::optional<Date> parse(std::string_view line) {
    const std::optional<std::size_t> stampBytes = Graphemes::prefixBytes(line, length);
    if (!stampBytes) return std::nullopt;
    const std::string_view stamp = line.substr(0, *stampBytes);
    // Characters, not bytes, decide the cut; a stamp itself is plain ASCII.
    if (stamp.size() != length) return std::nullopt;
    if (stamp[0] < '0' || stamp[0] > '9' || stamp[4] != '-' || stamp[19] != ' ') return std::nullopt;
    if (stamp[7] != '-' || stamp[10] != ' ' || stamp[13] != ':' || stamp[16] != ':') return std::nullopt;
    if (stamp[20] != '+' && stamp[20] != '-') return std::nullopt;

    const auto year = digits(stamp, 0, 4);
    const auto month = digits(stamp, 5, 2);
    const auto day = digits(stamp, 8, 2);
    const auto hour = digits(stamp, 11, 2);
    const auto minute = digits(stamp, 14, 2);
    const auto second = digits(stamp, 17, 2);
    const auto offsetHours = digits(stamp, 21, 2);
    const auto offsetMinutes = digits(stamp, 23, 2);
    if (!year || !month || !day || !hour || !minute || !second || !offsetHours || !offsetMinutes)
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || static_cast<unsigned>(*day) > daysInMonth(*year, *month))
        return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59 || *offsetHours > 23 || *offsetMinutes > 59)
        return std::nullopt;

    const std::int64_t offset = (*offsetHours * 3600 + *offsetMinutes * 60) * (stamp[20] == '-' ? -1 : 1);
    const std::int64_t wallClock = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) * 86400 +
                                   *hour * 3600 + *minute * 60 + *second;
    return Date::fromUnix(static_cast<double>(wallClock - offset));
}

}  // namespace ulv::LogStamp
