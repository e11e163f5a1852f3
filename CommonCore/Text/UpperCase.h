// Full Unicode upper-casing of a text, as a user expects it (ß becomes SS), and lower-casing of a
// text or of a sentence's first letter, without any locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulv {

// The text upper-cased scalar by scalar with the full (one-to-many) case mappings; none when the
// text is not valid UTF-8.
std::optional<std::string> upperCased(std::string_view text);

// The text lower-cased scalar by scalar and composed, so that two spellings of one text lower-case to
// the same bytes; a byte that is not valid UTF-8 is kept as it is.
std::string lowerCased(std::string_view text);

// The text with its first scalar lower-cased, so that a phrase that begins with a capital can go on a
// sentence; the rest as it is. A text that does not begin with valid UTF-8 stays as it is.
std::string firstLowerCased(std::string_view text);

}  // namespace ulv
