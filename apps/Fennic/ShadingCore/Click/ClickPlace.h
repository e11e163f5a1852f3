// Where on a window a trigger click counts: in the title band, or anywhere.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ulv {

enum class ClickPlace { titleBar, anywhere };

inline constexpr std::array<ClickPlace, 2> clickPlaces{ClickPlace::titleBar, ClickPlace::anywhere};

// The text the settings keep: "titleBar" or "anywhere".
std::string_view rawValue(ClickPlace place);
// Exactly one of the stored texts; any other text, one differing only in letter case included,
// gives none.
std::optional<ClickPlace> clickPlaceFromRaw(std::string_view raw);

// y values are top-left screen coordinates, growing downward.
bool takes(ClickPlace place, double clickY, double windowTop);
// With a title band of the given depth (`TitleBar::band`).
bool takes(ClickPlace place, double clickY, double windowTop, double band);
// With the title bar as the place, its own controls keep their clicks.
bool leavesControlsAlone(ClickPlace place);

}  // namespace ulv
