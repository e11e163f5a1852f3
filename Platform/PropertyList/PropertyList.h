// Reading and writing property lists: binary (bplist00), XML, and reading the old text format.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ulv::PropertyList {

enum class Format { binary, xml, openStep };

// Reads bytes in any of the three formats, telling them apart by their content. Outside bytes are
// read defensively: bad, truncated, cyclic or oversized input gives no value, never a crash. When a
// value is read and `format` is given, it is set to the format the bytes were in.
std::optional<Plist> read(std::span<const std::uint8_t> bytes, Format* format = nullptr);
std::optional<Plist> read(std::string_view bytes, Format* format = nullptr);

// The binary format, version 1.0. Every Plist can be written; bytes of a text that are not UTF-8 are
// written as U+FFFD.
std::vector<std::uint8_t> writeBinary(const Plist& value);

// The XML format (UTF-8, with the standard doctype). None when a text or key is not UTF-8 or holds a
// character XML 1.0 cannot carry (control characters other than tab, line feed and carriage return), or a date
// lies outside the years 0000 to 9999 its text can show.
std::optional<std::string> writeXml(const Plist& value);

}  // namespace ulv::PropertyList
