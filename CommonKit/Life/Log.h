// The log writer: every message goes to the journal in its shareable form and, for a program run
// from a bundle, to its own log file in its marked form behind a time stamp.
#pragma once

#include "CommonCore/Log/LogMessage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ulv {

// Writes one message with no party name. Any thread; never fails the caller.
void log(const LogMessage& message);

namespace Log {

// Writes one message; the party (such as "Shading") becomes the journal's part and stands in
// brackets in the file line. Without a party the journal's part is "App".
void write(const LogMessage& message, std::optional<std::string_view> party = std::nullopt);

// <logs folder>/<code name>.log, worked out once.
const std::string& defaultFile();

// The file lines are appended to: the default file for a program run from a bundle, none otherwise.
// Setting none stops file writing; the writer lets go of its open file at once.
std::optional<std::string> file();
void setFile(std::optional<std::string> file);

// A text put in front of every message, in the journal and in the file; empty at the start.
std::string prefix();
void setPrefix(std::string prefix);

// Cuts the file to its later half, from a line start, when it holds more than `limit` bytes; only a
// plain file is read, and no more of it than its last `limit` bytes.
// Every program calls it first thing at launch with 1,000,000.
void trim(std::size_t limit);

// The file's new content when it holds more than `limit` bytes: its last size/2 bytes after
// their first line feed (all of them when they hold none); none when it is to stay as it is.
std::optional<std::string> trimmed(std::string_view content, std::size_t limit);
// The same from the file's last bytes `end` and its whole `size`: of the later half, no more than `end`
// holds is kept, so that a file grown far past twice the limit is cut to no more than the limit.
std::optional<std::string> trimmed(std::string_view end, std::uintmax_t size, std::size_t limit);

// One file line: stamp, blank, prefix, "[party] " when there is a party, the marked message, line feed.
std::string fileLine(std::string_view stamp, std::string_view prefix, std::optional<std::string_view> party,
                     std::string_view marked);

// The journal identifier: the bundle identifier, else "com.quembly." and the code name in lower case.
const std::string& subsystem();

}  // namespace Log
}  // namespace ulv
