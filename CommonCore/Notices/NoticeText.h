// The rules every notice text shares: version header, marker segments, separators, escaping, numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::NoticeText {

// A notice text taken apart after its header: the marker segments in order (empty ones included)
// and the body. Both view into the text that was read.
struct Contents {
    std::string_view body;
    std::vector<std::string_view> markers;
};

// Free text made safe to stand in a field: "%", ",", ":" and ";" become "%25", "%2C", "%3A", "%3B".
std::string escaped(std::string_view text);

// The inverse of escaped(); none when a "%" starts anything but one of the four sequences
// (hexadecimal digits in either case).
std::optional<std::string> unescaped(std::string_view text);

// The marker segments and body of a notice text whose header "v<version>;" names the expected
// version, compared as numbers; none for an absent text or any other header.
std::optional<Contents> body(std::optional<std::string_view> text, std::int64_t version);

// The pieces of a text between separators, in order; empty pieces only when asked for.
std::vector<std::string_view> split(std::string_view text, char separator, bool keepEmpty);

// A whole piece read as an unsigned 32-bit decimal number: digits only, nothing out of range.
std::optional<std::uint32_t> readUInt32(std::string_view piece);

// A whole piece read as a signed decimal integer: an optional "-", then digits.
std::optional<std::int64_t> readInteger(std::string_view piece);

} // namespace ulv::NoticeText
