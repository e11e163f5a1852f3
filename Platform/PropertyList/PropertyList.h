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

// What one reading may take: the bytes it reads, and the memory of the value it gives, counted value
// by value with the bytes of texts and data (an object a binary list names many times counts each
// time, as the value holds a copy at each place). Input beyond either is refused.
struct Limits {
    std::size_t inputBytes;
    std::size_t valueBytes;
};
// For what has no limits of its own: far beyond any list the suite stores or exchanges.
inline constexpr Limits standardLimits{64u << 20, 256u << 20};

// Reads bytes in any of the three formats, telling them apart by their content. Outside bytes are
// read defensively: bad, truncated, cyclic or oversized input gives no value, never a crash. When a
// value is read and `format` is given, it is set to the format the bytes were in.
std::optional<Plist> read(std::span<const std::uint8_t> bytes, const Limits& limits, Format* format = nullptr);
std::optional<Plist> read(std::string_view bytes, const Limits& limits, Format* format = nullptr);
// With the standard limits.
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
