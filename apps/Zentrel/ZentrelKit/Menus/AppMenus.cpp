// The app's accessible objects are found by its processes: the one a launch started and those
// behind its windows. Toolkits put the menu bar at uneven depths under the app (one four levels
// down, behind a frame and fillers), so it is looked for breadth-first, within a bound.
#include "ZentrelKit/Menus/AppMenus.h"

#include "Platform/Apps/DesktopEntry.h"
#include "Platform/Apps/Launch.h"
#include "ZentrelCore/Menus/MenuKey.h"
#include "ZentrelCore/Menus/MenuTitle.h"
#include "ZentrelCore/Menus/NewWindowRule.h"
#include "ZentrelKit/Desk/AppWindows.h"

#include <deque>

namespace ulv::zentrel::AppMenus {

namespace {

using AtSpi::Ref;

// How far below the app's root a menu bar is looked for, and how many objects at most are read on
// the way: an app's whole tree (every line of a document, say) is never walked.
constexpr int menuBarDepth = 8;
constexpr int mostLookedAt = 300;

struct Found {
    std::optional<Ref> menuBar;
    bool answered = false;  // the app answered at least its first question
};

Found menuBarOf(const AtSpi::Bus& bus, const Ref& app) {
    Found found;
    std::deque<std::pair<Ref, int>> next{{app, 0}};
    int looked = 0;  // objects asked for their role
    while (!next.empty() && looked < mostLookedAt) {
        auto [ref, depth] = next.front();
        next.pop_front();
        const auto children = bus.children(ref);
        if (!children) {
            if (depth == 0) return found;
            continue;
        }
        found.answered = true;
        for (const Ref& child : *children) {
            if (looked++ >= mostLookedAt) break;
            if (bus.roleName(child) == "menu bar") {
                found.menuBar = child;
                return found;
            }
            if (depth + 1 < menuBarDepth) next.emplace_back(child, depth + 1);
        }
    }
    return found;
}

std::optional<Item> itemAt(const AtSpi::Bus& bus, const Ref& ref, const std::string& menu, int menuIndex) {
    const auto published = bus.name(ref);
    if (!published) return std::nullopt;
    const std::string title = MenuTitle::plain(*published);
    if (title.empty()) return std::nullopt;
    Item item{menu, menuIndex, title, ref, bus.sensitive(ref).value_or(true), std::nullopt, std::nullopt, std::nullopt};
    if (const auto binding = bus.keyBinding(ref))
        if (const auto equivalent = MenuKey::fromBinding(*binding)) {
            item.key = equivalent->key;
            item.modifiers = equivalent->modifiers;
        }
    return item;
}

// The menus an item opens, whose children are their items. One toolkit makes the item the menu
// itself (its role is "menu" and its children are the items); the other hangs the menu under it.
std::vector<Ref> menusOf(const AtSpi::Bus& bus, const Ref& item) {
    if (bus.roleName(item) == "menu") return {item};
    return bus.children(item).value_or(std::vector<Ref>{});
}

// The enabled items of a candidate's submenu.
std::vector<Ref> submenuItems(const AtSpi::Bus& bus, const Ref& candidate, std::vector<std::string>& titles) {
    std::vector<Ref> enabled;
    for (const Ref& menu : menusOf(bus, candidate))
        for (const Ref& item : bus.children(menu).value_or(std::vector<Ref>{}))
            if (bus.sensitive(item).value_or(true)) {
                enabled.push_back(item);
                titles.push_back(MenuTitle::plain(bus.name(item).value_or("")));
            }
    return enabled;
}

NewWindowRequest pressThroughMenus(const AtSpi::Bus& bus, const Ref& menuBar) {
    const auto found = items(bus, menuBar);
    if (!found) return NewWindowRequest::unreachable();
    std::vector<MenuCommand> commands;
    for (const Item& i : *found) commands.push_back(MenuCommand{i.menu, i.menuIndex, i.title, i.enabled, i.key, i.modifiers});
    for (const std::size_t index : NewWindowRule::candidates(commands)) {
        const Item& candidate = (*found)[index];
        std::vector<std::string> kinds;
        const auto enabled = submenuItems(bus, candidate.element, kinds);
        const auto press = NewWindowRule::press(candidate.title, kinds);
        if (press.which == NewWindowRule::Press::Kind::nothing) continue;
        const bool itself = press.which == NewWindowRule::Press::Kind::itself;
        const Ref& target = itself ? candidate.element : enabled[press.index];
        const std::string name =
            itself ? candidate.title : candidate.title + " \u203A " + (kinds[press.index].empty() ? "?" : kinds[press.index]);
        switch (bus.press(target)) {
        case AtSpi::Pressed::done: return NewWindowRequest::pressed(name);
        case AtSpi::Pressed::slow: return NewWindowRequest::pressed(name + " (the app was slow to confirm)");
        case AtSpi::Pressed::failed: break;
        }
    }
    if (auto title = NewWindowRule::unavailable(commands)) return NewWindowRequest::unavailable(*title);
    return NewWindowRequest::noCommand();
}

// The entry's own New Window command: an action of that ID, or of that name.
std::optional<std::string> newWindowActionOf(const RunningApp& app) {
    if (!app.entryID) return std::nullopt;
    const auto entry = DesktopEntries::byID(*app.entryID);
    if (!entry) return std::nullopt;
    for (const DesktopAction& action : entry->actions)
        if (action.id == newWindowAction || MenuTitle::plain(action.name) == newWindowTitle) return action.id;
    return std::nullopt;
}

NewWindowRequest byDesktopAction(const RunningApp& app, const std::string& action) {
    AppLaunch::Request request{.action = action, .startupID = app.startupID};
    const std::string title(newWindowTitle);
    if (std::holds_alternative<std::string>(AppLaunch::launch(*app.entryID, request)))
        return NewWindowRequest::unavailable(title);
    return NewWindowRequest::pressed(title);
}

}  // namespace

std::optional<std::vector<Item>> items(const AtSpi::Bus& bus, const Ref& menuBar, const std::optional<std::string>& menu) {
    const auto bar = bus.children(menuBar);
    if (!bar) return std::nullopt;
    std::vector<Item> found;
    for (std::size_t i = 0; i < bar->size(); ++i) {
        const Ref& barItem = (*bar)[i];
        const std::string title = MenuTitle::plain(bus.name(barItem).value_or(""));
        if (skippedMenus.contains(title) || (menu && title != *menu)) continue;
        const int menuIndex = firstMenuIndex + static_cast<int>(i);
        for (const Ref& list : menusOf(bus, barItem))
            for (const Ref& entry : bus.children(list).value_or(std::vector<Ref>{}))
                if (auto item = itemAt(bus, entry, title, menuIndex)) found.push_back(std::move(*item));
    }
    return found;
}

namespace {

// The app's menu bar on the accessibility bus, looked for in every process of the app.
struct MenuBar {
    std::optional<AtSpi::Bus> bus;
    std::optional<Ref> menuBar;
    bool registered = false;  // the app is on the bus
    bool answered = false;    // and answered there
};

MenuBar menuBarOf(const RunningApp& app) {
    MenuBar result;
    std::set<std::int32_t> pids;
    if (app.spawned > 0) pids.insert(app.spawned);
    for (const auto& w : AppWindows::of(app).value_or(std::vector<AppWindows::Window>{}))
        if (w.element.pid() > 0) pids.insert(w.element.pid());
    result.bus = AtSpi::Bus::open(AppWindows::patience);
    if (!result.bus) return result;
    for (const Ref& root : result.bus->applicationsOf(pids)) {
        result.registered = true;
        const Found found = menuBarOf(*result.bus, root);
        result.answered = result.answered || found.answered;
        if (found.menuBar) {
            result.menuBar = found.menuBar;
            return result;
        }
    }
    return result;
}

}  // namespace

bool moveTabToNewWindow(const RunningApp& app) {
    const MenuBar bar = menuBarOf(app);
    if (!bar.menuBar) return false;
    auto found = items(*bar.bus, *bar.menuBar, std::string("Window"));
    if (!found || found->empty()) found = items(*bar.bus, *bar.menuBar);
    if (!found || found->empty()) return false;
    // By its command's identifier first, then by its title (the toolkits here publish no identifiers).
    const Item* chosen = nullptr;
    for (const Item& item : *found)
        if (!chosen && item.enabled && item.identifier == "moveTabToNewWindow:") chosen = &item;
    for (const Item& item : *found)
        if (!chosen && item.enabled && item.title == "Move Tab to New Window") chosen = &item;
    return chosen && bar.bus->press(chosen->element) != AtSpi::Pressed::failed;
}

NewWindowRequest pressNewWindow(const RunningApp& app) {
    // The program's own declaration comes first: it serves apps whose menus are not on the bus.
    if (const auto action = newWindowActionOf(app)) return byDesktopAction(app, *action);
    const MenuBar bar = menuBarOf(app);
    if (bar.menuBar) return pressThroughMenus(*bar.bus, *bar.menuBar);
    // An app whose accessible objects do not answer cannot be told apart from one without a menu bar:
    // it is not answering. One that is not on the bus at all has no menus to ask.
    if (bar.registered && !bar.answered) return NewWindowRequest::unreachable();
    return NewWindowRequest::noCommand();
}

}  // namespace ulv::zentrel::AppMenus
