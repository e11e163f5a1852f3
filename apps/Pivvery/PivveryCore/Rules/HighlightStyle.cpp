// The highlight styles' words and titles.
#include "PivveryCore/Rules/HighlightStyle.h"

namespace ulv::pivvery {

std::string_view rawValue(HighlightStyle style) { return style == HighlightStyle::disc ? "disc" : "ring"; }

std::optional<HighlightStyle> highlightStyleFromRaw(std::string_view raw) {
    for (HighlightStyle style : allHighlightStyles)
        if (rawValue(style) == raw) return style;
    return std::nullopt;
}

std::string_view title(HighlightStyle style) { return style == HighlightStyle::disc ? "Filled Circle" : "Ring"; }

}  // namespace ulv::pivvery
