// The holder of the hub's four windows: it makes their controllers once, wires those that open one
// another, and keeps them for the life of the hub. No window is built here; each builds its own on its
// first show.
#pragma once

#include "MarrowickKit/HowToUse/HowToUseWindow.h"
#include "MarrowickKit/HubWindow/HubWindowController.h"
#include "MarrowickKit/Keys/KeysWindow.h"
#include "MarrowickKit/Setup/SetupWindow.h"

#include <functional>
#include <memory>

namespace ulv::marrowick {

class Apps;
class SuiteUpdater;

class HubWindows {
public:
    // Main thread; the managed apps and the updater outlive the holder.
    HubWindows(Apps& apps, SuiteUpdater& updater);
    HubWindows(const HubWindows&) = delete;
    HubWindows& operator=(const HubWindows&) = delete;

    KeysWindowController& keys() const { return *keys_; }
    HowToUseWindowController& howToUse() const { return *howToUse_; }
    SetupWindowController& setup() const { return *setup_; }
    HubWindowController& hub() const { return *hub_; }

    // The hub window's parts over the other three windows, the updater and the uninstall.
    static HubWindowParts partsFor(KeysWindowController& keys, SetupWindowController& setup,
                                   HowToUseWindowController& howToUse, SuiteUpdater& updater);

private:
    std::unique_ptr<KeysWindowController> keys_;
    std::unique_ptr<HowToUseWindowController> howToUse_;
    std::unique_ptr<SetupWindowController> setup_;
    std::unique_ptr<HubWindowController> hub_;
};

}  // namespace ulv::marrowick
