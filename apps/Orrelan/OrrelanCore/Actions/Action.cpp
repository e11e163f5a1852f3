// Action names, rows and which acts apply in which state.
#include "OrrelanCore/Actions/Action.h"

#include <algorithm>

namespace ulv {

namespace {

using Case = WindowState::Case;

struct Row {
    Action action;
    std::string_view title;
    std::string_view log;
    std::optional<ActionInPlace> inPlace;
    std::optional<std::string_view> key;
};

constexpr std::array<Row, 8> table{{
    {Action::focus, "Switch To", "Focus", std::nullopt, std::nullopt},
    {Action::restore, "Restore", "Restore", ActionInPlace::restore, "r"},
    {Action::unshade, "Roll Down", "Unshade", ActionInPlace::unshade, "r"},
    {Action::minimize, "Minimize", "Minimize", ActionInPlace::minimize, "m"},
    {Action::close, "Close", "Close", ActionInPlace::close, "w"},
    {Action::unshadeBoard, "Roll Down Board", "Unshade Board", std::nullopt, "r"},
    {Action::showBoard, "Show Board", "Show Board", std::nullopt, "r"},
    {Action::shade, "Roll Up", "Shade", ActionInPlace::shade, "r"},
}};

const Row& rowOf(Action action) { return table[static_cast<std::size_t>(action)]; }

// Whether the board card's board is rolled up.
bool boardRolledUp(const WindowState& state) {
    auto sight = state.sight();
    return sight && BoardsNotice::isRolledUp(*sight);
}

}  // namespace

std::string_view title(Action action) { return rowOf(action).title; }
std::string_view rawValue(Action action) { return rowOf(action).log; }
std::optional<ActionInPlace> inPlace(Action action) { return rowOf(action).inPlace; }
std::optional<std::string_view> commandKey(Action action) { return rowOf(action).key; }

std::optional<Action> actionFromRaw(std::string_view raw) {
    for (const auto& row : table)
        if (row.log == raw) return row.action;
    return std::nullopt;
}

namespace Actions {

std::array<Action, 4> row(const WindowState& state, bool shading) {
    Action second = Action::restore;
    switch (state.kind()) {
        case Case::pinnedHidden: second = state.boardRolledUp() ? Action::unshadeBoard : Action::showBoard; break;
        case Case::board: second = boardRolledUp(state) ? Action::unshade : Action::shade; break;
        case Case::onScreen: second = shading ? Action::shade : Action::restore; break;
        case Case::shaded: second = Action::unshade; break;
        case Case::inDock:
        case Case::offScreen:
        case Case::outOfSight: second = Action::restore; break;
    }
    return {Action::focus, second, Action::minimize, Action::close};
}

std::optional<Action> boardFirst(const WindowState& state) {
    if (!state.isPinnedHidden()) return std::nullopt;
    return state.boardRolledUp() ? Action::unshadeBoard : Action::showBoard;
}

bool applies(Action action, const WindowState& state, bool accessible, bool shading) {
    switch (state.kind()) {
        case Case::pinnedHidden:
            if (state.boardRolledUp()) return (action == Action::focus || action == Action::unshadeBoard) && accessible;
            return action == Action::focus || action == Action::showBoard;
        case Case::board:
            return action == Action::focus || action == (boardRolledUp(state) ? Action::unshade : Action::shade);
        case Case::onScreen:
            if (action == Action::focus) return true;
            if (action == Action::shade) return shading;
            return (action == Action::minimize || action == Action::close) && accessible;
        case Case::inDock:
            if (action == Action::focus) return true;
            return (action == Action::restore || action == Action::close) && accessible;
        case Case::shaded:
            if (action == Action::focus) return true;
            return (action == Action::unshade || action == Action::close) && accessible;
        case Case::offScreen:
            if (action == Action::focus) return true;
            return action == Action::close && accessible;
        case Case::outOfSight: return action == Action::focus;
    }
    return false;
}

bool focusUnshadesFirst(const WindowState& state) { return state.kind() == Case::shaded; }

std::optional<Action> next(Action from, int step, const WindowState& state, bool accessible, bool shading) {
    const auto actions = row(state, shading);
    auto at = std::find(actions.begin(), actions.end(), from);
    if (at == actions.end()) return std::nullopt;
    if (step == 0) return applies(from, state, accessible, shading) ? std::optional(from) : std::nullopt;
    for (long long i = (at - actions.begin()) + static_cast<long long>(step);
         i >= 0 && i < static_cast<long long>(actions.size()); i += step) {
        const Action candidate = actions[static_cast<std::size_t>(i)];
        if (applies(candidate, state, accessible, shading)) return candidate;
    }
    return std::nullopt;
}

std::optional<Action> command(std::string_view letters, const WindowState& state, bool shading) {
    if (letters == "m" && state.kind() == Case::inDock) return Action::restore;
    for (Action action : row(state, shading)) {
        auto key = commandKey(action);
        if (key && *key == letters) return action;
    }
    return std::nullopt;
}

}  // namespace Actions

}  // namespace ulv
