// Counting and cutting text by the characters a user sees (grapheme clusters), not by bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ulv::UserCharacters {

// Bytes that are not UTF-8 count one character each.
std::size_t count(std::string_view text);
// The first `most` characters of the text.
std::string prefix(std::string_view text, std::size_t most);

}  // namespace ulv::UserCharacters
