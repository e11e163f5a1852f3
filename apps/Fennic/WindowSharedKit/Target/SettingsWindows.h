// Telling a suite app's settings window, or a rolled-up window's strip, from ordinary windows.
#pragma once

#include "Platform/Desktop/AXTypes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ulv::SettingsWindows {

// By the app's bundle identifier and the window's identifier. Every window of the hub but the
// tour's practice window counts as a settings window; no bundle identifier counts as none.
bool isSettings(std::optional<std::string_view> bundleID, std::optional<std::string_view> identifier);
// Only the shading app's windows are strips, in any flavor.
bool isStrip(std::optional<std::string_view> bundleID, std::optional<std::string_view> identifier);

// By the process and the window: the process's bundle identifier, when it runs its bundle's own
// executable, and the window's identifier. The strip test asks the window nothing unless the
// process is the shading app.
bool isSettings(std::int32_t pid, const std::optional<AXUIElement>& window);
bool isStrip(std::int32_t pid, const std::optional<AXUIElement>& window);

}  // namespace ulv::SettingsWindows
