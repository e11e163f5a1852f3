// The acts the row of buttons under the front card offers, and which of them a window's state
// allows, in which order, and which a Command-key letter means.
#pragma once

#include "OrrelanCore/Windows/WindowState.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ulv {

enum class Action { focus, restore, unshade, minimize, close, unshadeBoard, showBoard, shade };

inline constexpr std::array<Action, 8> allActions{Action::focus,        Action::restore,   Action::unshade,
                                                  Action::minimize,     Action::close,     Action::unshadeBoard,
                                                  Action::showBoard,    Action::shade};

// How an act changes a window where it is, the wheel staying open on its card. The other acts end
// in switching to the window.
enum class ActionInPlace { restore, unshade, shade, minimize, close };

// The button's title, e.g. "Switch To".
std::string_view title(Action action);
// The name in log lines, e.g. "Focus" or "Unshade Board".
std::string_view rawValue(Action action);
// Exact, case-sensitive match of a log name only.
std::optional<Action> actionFromRaw(std::string_view raw);
std::optional<ActionInPlace> inPlace(Action action);
// The letter that does the act with Command held; none for focus.
std::optional<std::string_view> commandKey(Action action);

namespace Actions {

// The four places of the row and the acts that may stand at each.
inline const std::array<std::vector<Action>, 4>& places() {
    static const std::array<std::vector<Action>, 4> table{{
        {Action::focus},
        {Action::restore, Action::unshade, Action::shade, Action::unshadeBoard, Action::showBoard},
        {Action::minimize},
        {Action::close},
    }};
    return table;
}

// The row of a window in `state`: focus, the state's own act, minimize, close. `shading` tells
// whether rolling windows up is available.
std::array<Action, 4> row(const WindowState& state, bool shading = false);

// The board act to do before switching to a window hidden by a board; none for other states.
std::optional<Action> boardFirst(const WindowState& state);

// Whether the act can be done now. `accessible`: Accessibility access is granted.
bool applies(Action action, const WindowState& state, bool accessible, bool shading = false);

// Switching to a rolled-up window rolls it down first.
bool focusUnshadesFirst(const WindowState& state);

// The next act along the row from `from` by `step` that applies; none past either end (no
// wrapping) or when `from` is not in the row. A step of 0 gives `from` when it applies.
std::optional<Action> next(Action from, int step, const WindowState& state, bool accessible, bool shading = false);

// The act that Command and `letters` mean for the state, whether or not it applies.
std::optional<Action> command(std::string_view letters, const WindowState& state, bool shading = false);

}  // namespace Actions

}  // namespace ulv
