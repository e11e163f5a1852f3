// Counting and cutting UTF-8 texts by the characters a user sees (grapheme clusters).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace ulv::Graphemes {

// The number of grapheme clusters in the text. A byte that is not valid UTF-8 counts as one.
std::size_t count(std::string_view text);

// The length in bytes of the first `n` grapheme clusters; none when the text holds fewer.
std::optional<std::size_t> prefixBytes(std::string_view text, std::size_t n);

// The byte offset at which each grapheme cluster begins, in order; empty for an empty text.
std::vector<std::size_t> starts(std::string_view text);

}  // namespace ulv::Graphemes
