// Asking a running app for a new window through its own menus, read over the accessibility bus: its
// menu bar's menus and their items (title, whether it can be chosen, its key binding), and a press is
// the item's own action. Linux menu bars have neither a system menu nor an application menu, so the
// first menu stands where the rules expect the menu after the application menu. An app that shows no
// menu bar but whose desktop entry has the "new-window" action gets it as its File menu's "New Window"
// command, carried out as that action's launch. No key presses are faked into other apps. Blocks;
// call it on a background queue.
#pragma once

#include "ZentrelKit/Flow/RunningApp.h"
#include "ZentrelKit/Menus/AtSpi.h"
#include "ZentrelKit/Menus/NewWindowRequest.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::zentrel::AppMenus {

// The desktop action that stands for a New Window command.
inline constexpr std::string_view newWindowAction = "new-window";

// Where the first menu of a menu bar stands in the rules' count.
inline constexpr int firstMenuIndex = 2;

// Menus whose items are never read.
inline const std::set<std::string> skippedMenus{"History", "Bookmarks", "Help"};

struct Item {
    std::string menu;
    int menuIndex = 0;
    std::string title;
    AtSpi::Ref element;
    bool enabled = true;
    std::optional<std::string> identifier;
    std::optional<std::string> key;
    std::optional<int> modifiers;
};

// The items of the menus of a menu bar, of all its menus or only of the one titled `menu`; none when
// the menu bar does not answer.
std::optional<std::vector<Item>> items(const AtSpi::Bus& bus, const AtSpi::Ref& menuBar,
                                       const std::optional<std::string>& menu = std::nullopt);

NewWindowRequest pressNewWindow(const RunningApp& app);

// Presses Move Tab to New Window, looked for in the "Window" menu first, then in every menu; true
// when it was pressed.
bool moveTabToNewWindow(const RunningApp& app);

}  // namespace ulv::zentrel::AppMenus
