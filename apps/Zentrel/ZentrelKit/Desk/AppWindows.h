// A running app's top-level windows on this desktop, found by the app's identity rather than by one
// process, or by the startup identifier of the launch that opened it; and the desktops they are on.
// Each question waits for the X server until the deadline at most; any thread.
#pragma once

#include "Platform/Desktop/AXTypes.h"
#include "Platform/Desktop/WindowFacts.h"
#include "ZentrelKit/Flow/RunningApp.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace ulv::zentrel::AppWindows {

// How long one question to another app may take: an app that does not answer costs this at most.
inline constexpr double patience = 0.5;

struct Window {
    AXUIElement element;
    WindowFacts facts;
};

// The app's managed windows front to back, on every desktop; none when the list cannot be read.
std::optional<std::vector<Window>> of(const RunningApp& app, double timeout = patience);

// The desktop in view (_NET_CURRENT_DESKTOP); none when the window manager does not say.
std::optional<std::uint32_t> desktopInView(double timeout = patience);

// Whether the window shows on the desktop in view: on it, on every desktop, or where nothing is known.
bool isHere(const WindowFacts& window, std::optional<std::uint32_t> inView);

// The app's own windows in the sense of the menus' rules: standard windows, and dialogs with a
// minimize button while minimized.
bool isOrdinary(const WindowFacts& window);

// Its ordinary windows on this desktop, front to back; none when they cannot be read.
std::optional<std::vector<Window>> ordinaryHere(const RunningApp& app, double timeout = patience);

// The app's windows as the window list counts them, and those of them only on another desktop.
struct Listed {
    std::set<std::uint32_t> listed;
    std::set<std::uint32_t> onAnotherDesktop;
};
Listed listed(const RunningApp& app, double timeout = patience);

// Whether the process a launch started still runs (it may be a launcher that hands the app on).
bool spawnedRuns(const RunningApp& app);

}  // namespace ulv::zentrel::AppWindows
