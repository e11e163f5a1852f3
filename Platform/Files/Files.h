// Reading a whole file, and replacing one in a single step so readers see the old or the new text.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace ulv::Files {

// The file's whole content; none when it cannot be opened or read, or holds more than `limit` bytes
// (of which no more than one buffer beyond the limit is read).
std::optional<std::string> readWhole(const std::string& path,
                                     std::size_t limit = std::numeric_limits<std::size_t>::max());

// Writes `content` to a temporary file beside `path` (mode 0600), flushes it to the disk and
// renames it over `path`. False, with `path` untouched, when any step fails.
bool replaceWhole(const std::string& path, std::string_view content);

}  // namespace ulv::Files
