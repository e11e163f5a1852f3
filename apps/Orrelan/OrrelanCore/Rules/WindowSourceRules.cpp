// The window source's rules on listing, sight, states, strips' places, closes and quitting.
#include "OrrelanCore/Rules/WindowSourceRules.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonCore/Suite/Suite.h"

#include <algorithm>

namespace ulv::WindowSourceRules {

Owner owner(std::optional<std::string_view> bundleID, bool isOwn) {
    if (isOwn) return Owner::never;
    const std::optional<Suite::Reading> reading = Suite::reading(bundleID);
    if (!reading) return Owner::anyone;
    switch (reading->app) {
        case Suite::App::gorrish:
        case Suite::App::kestley:
        case Suite::App::fennic:
            return Owner::settingsOnly;
        case Suite::App::orrelan:
            return Owner::never;
        case Suite::App::zentrel:
        case Suite::App::pivvery:
        case Suite::App::halvane:
        case Suite::App::hub:
            return Owner::anyone;
    }
    return Owner::anyone;
}

bool isOrdinary(int layer, double alpha, Size size) {
    return layer == 0 && alpha > 0 && size.width >= smallest.width && size.height >= smallest.height;
}

bool shows(Owner owner, std::optional<bool> isSettings) {
    switch (owner) {
        case Owner::anyone:
            return true;
        case Owner::settingsOnly:
            return isSettings.value_or(false);
        case Owner::never:
            return false;
    }
    return false;
}

bool inSight(const Rect& frame, const std::vector<Rect>& displays) {
    return displays.empty() || !OffScreen::isOutOfSight(frame, displays);
}

Sight sight(const Rect& frame, const std::vector<Rect>& displays) {
    if (inSight(frame, displays)) return Sight::inSight;
    const bool partly = std::any_of(displays.begin(), displays.end(), [&](const Rect& display) {
        const std::optional<Rect> shown = display.intersection(frame);
        return shown && shown->width() > sliver && shown->height() > sliver;
    });
    return partly ? Sight::partly : Sight::gone;
}

std::map<std::uint32_t, std::uint32_t> standing(const std::optional<std::map<std::uint32_t, std::uint32_t>>& said,
                                                const std::set<std::uint32_t>& strips) {
    std::map<std::uint32_t, std::uint32_t> known;
    if (!said) return known;
    for (const auto& [window, strip] : *said)
        if (strips.contains(strip)) known.emplace(window, strip);
    return known;
}

std::map<std::uint32_t, BoardHidingNotice::Hidden> pinned(
    const std::optional<std::map<std::uint32_t, BoardHidingNotice::Hidden>>& said,
    std::optional<std::int32_t> gorrish, const std::function<std::optional<std::int32_t>(std::uint32_t)>& owner) {
    std::map<std::uint32_t, BoardHidingNotice::Hidden> held;
    if (!gorrish || !said) return held;
    for (const auto& [window, hidden] : *said)
        if (owner(window) != gorrish) held.emplace(window, hidden);
    return held;
}

std::optional<WindowState> state(bool shaded, bool minimized, Sight sight,
                                 const std::optional<BoardHidingNotice::Hidden>& pinned) {
    if (pinned && (minimized || sight != Sight::inSight))
        return WindowState::pinnedHidden(pinned->name, pinned->rolledUp);
    if (shaded) {
        if (sight == Sight::inSight) return WindowState::shaded();
        return std::nullopt;
    }
    if (minimized) return WindowState::inDock();
    if (sight == Sight::gone) return WindowState::offScreen();
    return WindowState::onScreen();
}

std::optional<WindowState> state(bool shaded, bool minimized, bool inSight,
                                 const std::optional<BoardHidingNotice::Hidden>& pinned) {
    return state(shaded, minimized, inSight ? Sight::inSight : Sight::gone, pinned);
}

std::vector<StripPlace> inStripsPlaces(const std::vector<std::uint32_t>& numbers,
                                       const std::map<std::uint32_t, std::uint32_t>& shaded) {
    std::map<std::uint32_t, std::uint32_t> byStrip;
    for (const auto& [window, strip] : shaded) byStrip.emplace(strip, window);
    std::vector<StripPlace> places;
    places.reserve(numbers.size());
    for (std::uint32_t number : numbers) {
        if (auto standsFor = byStrip.find(number); standsFor != byStrip.end())
            places.push_back({standsFor->second, true});
        else if (!shaded.contains(number))
            places.push_back({number, false});
    }
    return places;
}

std::optional<CloseOutcome> afterClose(std::uint32_t window, const CloseLook& look) {
    if (!look.appsWindows) {
        if (!look.last) return std::nullopt;
        return look.listed ? CloseOutcome::stillThere : CloseOutcome::closed;
    }
    const auto& windows = *look.appsWindows;
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) return CloseOutcome::closed;
    if (look.asking) return CloseOutcome::stillThere;
    if (!look.last) return std::nullopt;
    return look.inDock ? CloseOutcome::leftInDock : CloseOutcome::stillThere;
}

bool mayQuit(std::optional<std::string_view> bundleID) { return !bundleID || *bundleID != "com.apple.finder"; }

}  // namespace ulv::WindowSourceRules
