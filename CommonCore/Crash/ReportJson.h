// Reading the JSON of a crash report with a bound on its nesting: a report is a file any program of the
// user may write, and what is read from it is later copied and written out level by level.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace ulv::ReportJson {

// Deeper than any report a program writes (a handful of levels), shallow enough for every later walk.
inline constexpr int mostNesting = 64;

// The text as one JSON value; none when it is not JSON, or nests objects and arrays deeper than
// `mostNesting`, whose deeper levels are then never held.
std::optional<nlohmann::json> parse(std::string_view text);

}  // namespace ulv::ReportJson
