// Full Unicode upper-casing of a text, as a user expects it (ß becomes SS), without any locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulv {

// The text upper-cased scalar by scalar with the full (one-to-many) case mappings; none when the
// text is not valid UTF-8.
std::optional<std::string> upperCased(std::string_view text);

}  // namespace ulv
