// The 25-character local time stamp that begins every line of a log file, and its reading.
#pragma once

#include "Platform/PropertyList/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulv::LogStamp {

// The number of characters of a stamp: "yyyy-MM-dd HH:mm:ss Z", e.g. "2026-12-21 04:45:00 +0100".
inline constexpr std::size_t length = 25;

// The date in the local time zone (TZ, else the system's zone) with its offset; fractions of a
// second are dropped.
std::string text(Date date);

// The date of the stamp that begins a log line; none when the line does not begin with one.
// Only the first 25 characters are looked at.
std::optional<Date> parse(std::string_view line);

}  // namespace ulv::LogStamp
