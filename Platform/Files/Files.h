// Reading a whole file, and replacing one in a single step so readers see the old or the new text;
// the file-system steps of a record that must survive a crash, each with the system's reason when
// it fails.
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

// As `replaceWhole`, and the folder is flushed after the rename too, so that the new name itself
// survives a power cut. None when it worked, else the system's reason; `path` is then untouched.
std::optional<std::string> replaceDurably(const std::string& path, std::string_view content);

// Writes a new file durably: never replaces what stands at `path` ("File exists" when it is taken).
// None when it worked, else the system's reason; nothing is left behind then.
std::optional<std::string> writeNew(const std::string& path, std::string_view content);

// Whether anything (a file, a folder, a link) stands at `path`.
bool exists(const std::string& path);

// Makes the folder and any missing parents (mode 0700 for those it makes). None when the folder is
// there afterwards, else the system's reason.
std::optional<std::string> makeFolders(const std::string& path);

// Removes a file. None when it is gone (or never was), else the system's reason.
std::optional<std::string> remove(const std::string& path);

// Renames `from` to `to` within one file system, never replacing what stands at `to`. None when it
// worked; else the system's reason ("File exists" when `to` is taken).
std::optional<std::string> moveWithoutReplacing(const std::string& from, const std::string& to);

// The system's words for an error number.
std::string reason(int errorNumber);

}  // namespace ulv::Files
