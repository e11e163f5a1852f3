// The steps of the hub's own two tours: the welcome tour that shows where the tools are and, with the
// board app installed, where to turn it on; and the finale that suggests the next tool to try.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "CommonCore/Tour/TourStep.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick::HubTourSteps {

// The tours' names, which also name their saved progress.
inline constexpr std::string_view tourName = "tour";
inline constexpr std::string_view finaleName = "finale";
// The places the welcome tour points at, the event it waits for and the step it runs.
inline constexpr std::string_view menuIcon = "menu-icon";
inline constexpr std::string_view gorrishSwitch = "gorrish-switch";
inline constexpr std::string_view menuOpened = "menu-opened";
inline constexpr std::string_view gorrishOn = "gorrish-on";
inline constexpr std::string_view openWindow = "open-window";

// Welcome, the status icon when it shows, the hub window, and the board app's switch when installed.
std::vector<TourStep> steps(bool gorrishInstalled, bool hasMenuIcon);
// The hub window, then the suggestion.
std::vector<TourStep> finaleSteps(const std::function<bool(Suite::App)>& isInstalled);
// Names every app that offers a tour while all of them are installed; a general line otherwise.
std::string finaleLine(const std::function<bool(Suite::App)>& isInstalled);

}  // namespace ulv::marrowick::HubTourSteps
