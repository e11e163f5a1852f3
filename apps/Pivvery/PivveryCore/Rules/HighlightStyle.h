// The two looks of the highlight, their stored words and their titles.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ulv::pivvery {

enum class HighlightStyle {
    ring,  // a circle outline of the ring's thickness
    disc,  // a filled circle without outline
};

inline constexpr std::array<HighlightStyle, 2> allHighlightStyles{HighlightStyle::ring, HighlightStyle::disc};

// "ring", "disc": the stored words.
std::string_view rawValue(HighlightStyle style);
// Exact, case-sensitive match only.
std::optional<HighlightStyle> highlightStyleFromRaw(std::string_view raw);
// "Ring", "Filled Circle".
std::string_view title(HighlightStyle style);

}  // namespace ulv::pivvery
