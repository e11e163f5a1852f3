// The settings and strip tests over the suite's identifiers and the windows' roles.
#include "WindowSharedKit/Target/SettingsWindows.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AXRead.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Processes/Processes.h"

#include <string>

namespace ulv::SettingsWindows {

namespace {

// The identifier of a running process's bundle; none for a process that runs no bundle's own
// executable, or that has ended.
std::optional<std::string> bundleOf(std::int32_t pid) {
    auto app = Processes::runningApp(pid);
    if (!app || app->terminated) return std::nullopt;
    return app->bundleIdentifier;
}

std::optional<std::string_view> view(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}

}  // namespace

bool isSettings(std::optional<std::string_view> bundleID, std::optional<std::string_view> identifier) {
    auto reading = Suite::reading(bundleID);
    if (!reading) return false;
    if (identifier == ControlProtocol::Tour::practiceWindowIdentifier) return false;
    if (reading->app == Suite::App::hub) return true;
    return identifier == Suite::settingsWindowIdentifier;
}

bool isStrip(std::optional<std::string_view> bundleID, std::optional<std::string_view> identifier) {
    auto reading = Suite::reading(bundleID);
    return reading && reading->app == Suite::App::fennic && identifier == Suite::stripWindowIdentifier;
}

bool isSettings(std::int32_t pid, const std::optional<AXUIElement>& window) {
    if (!window) return false;
    auto bundle = bundleOf(pid);
    if (!bundle) return false;
    const auto identifier = AXRead::string(*window, AXAttribute::identifier);
    return isSettings(view(bundle), view(identifier));
}

bool isStrip(std::int32_t pid, const std::optional<AXUIElement>& window) {
    if (!window) return false;
    auto bundle = bundleOf(pid);
    if (!bundle) return false;
    auto reading = Suite::reading(*bundle);
    if (!reading || reading->app != Suite::App::fennic) return false;
    const auto identifier = AXRead::string(*window, AXAttribute::identifier);
    return isStrip(view(bundle), view(identifier));
}

}  // namespace ulv::SettingsWindows
