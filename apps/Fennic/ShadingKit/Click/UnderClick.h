// What lies under a trigger click, as the roll-up engine asks it of the desktop: which self-rolling
// app owns the window there and where its roll button is, and the window whose title bar was clicked;
// and, for the shortcut of the active window, pressing a self-rolling window's own roll button.
#pragma once

#include "ShadingCore/Click/ClickPlace.h"

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"
#include "CommonCore/Suite/Suite.h"
#include "Platform/Desktop/AXTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ulv::UnderClick {

// Every element asked anything under a click first gets this messaging time-out, in seconds.
inline constexpr float patience = 0.25f;

// The roles that count as controls where a click lands on a title bar; made once, on first use.
const std::unordered_set<std::string>& controlRoles();

// The self-rolling app that owns `pid`, from the bundle identifier of the process (in a test build, a
// process the tests take as the boards app is the boards app); none for the others.
std::optional<Suite::RollingWindow> rollingWindow(std::int32_t pid);

// Where the roll button of a self-rolling window is under a click at `at` (top-left coordinates).
using RollButtonAsk = std::function<std::optional<AXUIElement>(Point at, std::int32_t pid,
                                                                const Suite::RollingWindow& of, bool anywhere)>;
// X11 knows another program's windows, not the elements inside them, so no roll button can be found
// under a click: the live answer is always none, and such a click on the title bar rolls the window
// up here instead of pressing its button.
RollButtonAsk liveRollButton();

// An element tree as the identifier search walks it.
template <typename E>
struct Tree {
    std::function<std::optional<std::string>(const E&)> identifier;
    std::function<std::vector<E>(const E&)> children;  // each child already given its time-out
};

// The live tree: Accessibility's identifiers and children, each child given the time-out.
Tree<AXUIElement> liveTree();

// How deep below the element, and among how many children of each, the search looks.
inline constexpr int deepest = 5;
inline constexpr std::size_t childrenLookedAt = 24;

// The first element at or below `in`, depth first, whose identifier is `identified`: the element
// itself and its descendants down to five levels below it, no more than the first 24 children of any.
template <typename E>
std::optional<E> element(std::string_view identified, const E& in, const Tree<E>& tree, int depth = 0) {
    if (tree.identifier(in) == identified) return in;
    if (depth >= deepest) return std::nullopt;
    std::vector<E> children = tree.children(in);
    if (children.size() > childrenLookedAt) children.erase(children.begin() + childrenLookedAt, children.end());
    for (const E& child : children)
        if (auto found = element(identified, child, tree, depth + 1)) return found;
    return std::nullopt;
}

// For the shortcut of the active window: when the focused window belongs to a self-rolling app that
// `allows` lets the engine act on, presses its own roll button; true when one was pressed.
bool pressFocusedRollButton(const std::function<bool(std::int32_t pid)>& allows);

// The window whose title bar a click at `at` landed on, when the click place takes it there (in the
// window manager's title bar, and never less deep than the rules' band): the listed window itself, confirmed by Accessibility (a standard window, not full screen, its frame
// still the listed bounds), and not when the click is on a control of the title bar (the window
// manager's buttons among them) while the place leaves controls alone.
std::optional<AXUIElement> titleBarWindow(const ListedWindow& of, Point at, ClickPlace place);

}  // namespace ulv::UnderClick
