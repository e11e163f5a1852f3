// UTF-8 and UTF-16 conversions the property-list readers and writers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::PropertyList::TextCoding {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view s);

bool isAscii(std::string_view s);

// Appends a Unicode scalar value as UTF-8; false (nothing appended) for surrogates and values past U+10FFFF.
bool appendUtf8(std::string& out, std::uint32_t codePoint);

// UTF-16 code units of the text; ill-formed UTF-8 bytes each become U+FFFD so every text can be written.
std::vector<std::uint16_t> utf16(std::string_view s);

// UTF-8 of UTF-16 code units; false when a surrogate is unpaired.
bool fromUtf16(const std::vector<std::uint16_t>& units, std::string& out);

}  // namespace ulv::PropertyList::TextCoding
