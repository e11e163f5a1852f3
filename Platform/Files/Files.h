// Reading a whole file, and replacing one in a single step so readers see the old or the new text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulv::Files {

// The file's whole content; none when it cannot be opened or read.
std::optional<std::string> readWhole(const std::string& path);

// Writes `content` to a temporary file beside `path` (mode 0600), flushes it to the disk and
// renames it over `path`. False, with `path` untouched, when any step fails.
bool replaceWhole(const std::string& path, std::string_view content);

}  // namespace ulv::Files
