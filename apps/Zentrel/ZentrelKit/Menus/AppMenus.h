// Asking a running app for a new window: first through the New Window command its desktop entry
// declares (a "new-window" action, carried out as that action's launch, which hands the request to
// the running program), else through its own menus, read over the accessibility bus: its menu bar's
// menus and their items (title, whether it can be chosen, its key binding), and a press is the item's
// own action. Linux menu bars have no system menu, so their first menu stands at position 1. The app
// itself is never started again, and no key presses are faked into other apps. Blocks; call it on a
// background queue.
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

// The desktop action that stands for a New Window command: by its ID, or by its name.
inline constexpr std::string_view newWindowAction = "new-window";
inline constexpr std::string_view newWindowTitle = "New Window";

// Where the first menu of a menu bar stands in the rules' count.
inline constexpr int firstMenuIndex = 1;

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
