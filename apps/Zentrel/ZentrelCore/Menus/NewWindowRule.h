// Which of a running app's menu commands makes a new window and what to press under it; which of its
// windows count as its own ordinary windows, and whether they lie on another desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::zentrel {

// One menu item as the rules see it.
struct MenuCommand {
    std::string menu;   // the title of the menu-bar item whose menu holds it ("File", "Edit", …)
    int menuIndex = 0;  // that item's place in the menu bar: 1 is its first menu here
    std::string title;
    bool enabled = true;
    std::optional<std::string> key;   // the key-equivalent character ("N" for Command-N)
    std::optional<int> modifiers;     // the key equivalent's modifier mask; 0 is Command alone
    friend bool operator==(const MenuCommand&, const MenuCommand&) = default;
};

namespace NewWindowRule {

// What to press for a candidate command.
struct Press {
    enum class Kind {
        kind,     // the enabled submenu item at `index`
        itself,   // the command has no submenu items
        nothing,  // a "New" command none of whose submenu items makes a window
    };
    Kind which = Kind::nothing;
    std::size_t index = 0;

    static Press kindAt(std::size_t index) { return Press{Kind::kind, index}; }
    static Press itself() { return Press{Kind::itself, 0}; }
    static Press nothing() { return Press{Kind::nothing, 0}; }
    friend bool operator==(const Press&, const Press&) = default;
};

// The positions of the enabled commands that make a new window, best rule first, none twice.
std::vector<std::size_t> candidates(const std::vector<MenuCommand>& among);

// The title of a command that would make a new window but is disabled now, when none is enabled.
std::optional<std::string> unavailable(const std::vector<MenuCommand>& among);

// What to press for a candidate titled `title` whose enabled submenu items have the titles `kinds`.
Press press(const std::string& title, const std::vector<std::string>& kinds);

}  // namespace NewWindowRule

namespace WindowKind {

// A standard window, or a dialog with a minimize button while its app is hidden or it is minimized.
bool isOrdinary(bool standard, bool dialog, bool appHidden, bool minimized, bool hasMinimizeButton);

}  // namespace WindowKind

namespace Elsewhere {

// A window-server entry that is an app's window: layer 0, visible, at least 100 x 60 points.
bool counts(std::int64_t layer, double alpha, double width, double height);

// True when none of the window's desktops is in view; a window whose desktops are unknown, or any
// window while no desktop is known to be in view, is here.
bool isOnAnotherDesktop(const std::vector<std::uint64_t>& windowDesktops, const std::set<std::uint64_t>& inView);

// A running app that lists no window here but has some on another desktop is asked for a new window
// here rather than brought forward.
bool asksForNewWindowHere(std::size_t listedByApp, std::size_t onAnotherDesktop);

}  // namespace Elsewhere

}  // namespace ulv::zentrel
