// The title rules serve apps with the usual menus; an app without them (a game, a utility) is judged by
// its application menu's Command-N alone. All comparisons are exact.
#include "ZentrelCore/Menus/NewWindowRule.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace ulv::zentrel {

namespace NewWindowRule {

namespace {

using Rule = std::function<bool(const MenuCommand&)>;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::vector<Rule> rulesFor(const std::vector<MenuCommand>& among) {
    const bool usualMenus = std::any_of(among.begin(), among.end(), [](const MenuCommand& c) {
        return c.menu == "File" || c.menu == "Edit" || c.menu == "Window";
    });
    if (!usualMenus) {
        return {[](const MenuCommand& c) { return c.menuIndex == 1 && c.key == "N" && c.modifiers == 0; }};
    }
    return {
        [](const MenuCommand& c) { return c.title == "New Window"; },
        [](const MenuCommand& c) {
            const std::string_view t = c.title;
            return t.starts_with("New ") && t.ends_with(" Window") && !contains(t, "Private") &&
                   !contains(t, "Incognito") && !contains(t, "Tab");
        },
        [](const MenuCommand& c) { return c.menu == "File" && c.title == "New Document"; },
        [](const MenuCommand& c) { return c.menu == "File" && c.title == "New"; },
    };
}

// The first command, in list order, that the rule matches with the given enabled state.
std::optional<std::size_t> first(const std::vector<MenuCommand>& among, const Rule& rule, bool enabled) {
    for (std::size_t i = 0; i < among.size(); ++i)
        if (among[i].enabled == enabled && rule(among[i])) return i;
    return std::nullopt;
}

}  // namespace

std::vector<std::size_t> candidates(const std::vector<MenuCommand>& among) {
    std::vector<std::size_t> found;
    for (const auto& rule : rulesFor(among)) {
        auto at = first(among, rule, true);
        if (at && std::find(found.begin(), found.end(), *at) == found.end()) found.push_back(*at);
    }
    return found;
}

std::optional<std::string> unavailable(const std::vector<MenuCommand>& among) {
    if (!candidates(among).empty()) return std::nullopt;
    for (const auto& rule : rulesFor(among))
        if (auto at = first(among, rule, false)) return among[*at].title;
    return std::nullopt;
}

Press press(const std::string& title, const std::vector<std::string>& kinds) {
    if (kinds.empty()) return Press::itself();
    if (title != "New") return Press::kindAt(0);
    auto neverTaken = [](std::string_view t) {
        return t.ends_with("\u2026") || t.ends_with("...") || contains(t, "Private") || contains(t, "Incognito");
    };
    const std::function<bool(std::string_view)> rules[] = {
        [](std::string_view t) { return t == "Window" || t == "New Window"; },
        [](std::string_view t) { return t.ends_with(" Window"); },
        [](std::string_view t) { return t == "Document" || t == "New Document"; },
    };
    for (const auto& rule : rules)
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (!neverTaken(kinds[i]) && rule(kinds[i])) return Press::kindAt(i);
    return Press::nothing();
}

}  // namespace NewWindowRule

namespace WindowKind {

bool isOrdinary(bool standard, bool dialog, bool appHidden, bool minimized, bool hasMinimizeButton) {
    return standard || (dialog && hasMinimizeButton && (appHidden || minimized));
}

}  // namespace WindowKind

namespace Elsewhere {

bool counts(std::int64_t layer, double alpha, double width, double height) {
    return layer == 0 && alpha > 0 && width >= 100 && height >= 60;
}

bool isOnAnotherDesktop(const std::vector<std::uint64_t>& windowDesktops, const std::set<std::uint64_t>& inView) {
    if (windowDesktops.empty() || inView.empty()) return false;
    return std::none_of(windowDesktops.begin(), windowDesktops.end(),
                        [&](std::uint64_t desktop) { return inView.contains(desktop); });
}

bool asksForNewWindowHere(std::size_t listedByApp, std::size_t onAnotherDesktop) {
    return listedByApp == 0 && onAnotherDesktop > 0;
}

}  // namespace Elsewhere

}  // namespace ulv::zentrel
