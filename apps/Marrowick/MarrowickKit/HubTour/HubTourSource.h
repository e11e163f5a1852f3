// The hub's own two tours over the tour player: what they ask of the managed apps and the hub window,
// as one record of callbacks, and the making of both tours from it.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/State/SettingsStore.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonCore/Tour/TourOutcome.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "MarrowickKit/Neighbours/Neighbours.h"

#include <functional>
#include <optional>
#include <string>

namespace ulv::marrowick {

class Apps;

struct HubTourSource {
    std::function<bool()> gorrishInstalled;
    std::function<bool(Suite::App)> isInstalled;
    std::function<bool()> gorrishOn;
    // Screen frames, in the desktop's top-left coordinates: the status item's, while it shows, and an
    // app's switch in the hub window, by the app's display name.
    std::function<std::optional<Rect>()> menuIconFrame;
    std::function<std::optional<Rect>(const std::string& name)> switchFrame;
    std::function<void()> showWindow;
    std::function<void(TourOutcome)> ended;
    std::function<void()> finaleEnded;

    // Over the managed apps (held weakly through their catalogue and status) and the hub window's two
    // operations; the tours' ends go to the managed apps' tour queue.
    static HubTourSource hub(Apps& apps, std::function<std::optional<Rect>(const std::string&)> switchFrame,
                             std::function<void()> showWindow, std::function<std::optional<Rect>()> menuIconFrame);
};

// Both tours, with progress in `store` (the hub's standard user defaults), which outlives them.
HubTour makeHubTour(HubTourSource source, SettingsStore& store, TourPlayer::Seams seams = TourPlayer::Seams::live());

}  // namespace ulv::marrowick
