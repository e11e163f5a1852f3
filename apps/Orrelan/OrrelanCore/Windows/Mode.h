// The wheel's four views, the two kinds of card, and which view shows which window.
#pragma once

#include "OrrelanCore/Windows/Window.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ulv {

// The view of the wheel. The raw values are the words stored in the wheel's settings.
enum class Mode { all, desktop, dock, boards };

// The kind of card a view shows.
enum class ModeKind { windows, boards };

inline constexpr std::array<Mode, 4> allModes{Mode::all, Mode::desktop, Mode::dock, Mode::boards};

// "All", "Desktop", "Dock", "Boards".
std::string_view rawValue(Mode mode);
// Exact, case-sensitive match only.
std::optional<Mode> modeFromRaw(std::string_view raw);
// "Windows", "Boards".
std::string_view rawValue(ModeKind kind);
// Exact, case-sensitive match only.
std::optional<ModeKind> modeKindFromRaw(std::string_view raw);

namespace Modes {

ModeKind kind(Mode mode);

// Whether the view shows the window: the desktop view the windows on screen, the dock view the
// windows put away, the all view both, the boards view the boards; no view the out-of-sight ones.
bool has(Mode mode, const Window& window);

// The views offered in the view bar: all, desktop, dock, and boards when boards are available.
std::vector<Mode> offered(bool boards);

inline constexpr std::array<Mode, 3> windowViews{Mode::all, Mode::desktop, Mode::dock};

// Whether the bar of window views is shown.
bool showsWindowViews(Mode chosen);

// Whether the bar of kinds (windows, boards) is shown.
bool showsKinds(bool boards, Mode chosen);

}  // namespace Modes

}  // namespace ulv
