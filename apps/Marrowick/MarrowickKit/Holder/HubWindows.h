// The holder of the hub's windows: it makes their controllers once, wires those that open one another,
// and keeps them for the life of the hub. No window is built here; each builds its own on its first
// show. The setup and How to Use windows join when they exist; until then the hub window's buttons
// for them do nothing.
#pragma once

#include "MarrowickKit/HubWindow/HubWindowController.h"
#include "MarrowickKit/Keys/KeysWindow.h"

#include <functional>
#include <memory>

namespace ulv::marrowick {

class Apps;
class SuiteUpdater;

class HubWindows {
public:
    // What the hub window opens that this holder does not make: the setup window's permissions page
    // and the How to Use window.
    struct Others {
        std::function<void()> showPermissions;
        std::function<void()> showHowToUse;
    };

    // Main thread; the managed apps and the updater outlive the holder.
    HubWindows(Apps& apps, SuiteUpdater& updater, Others others = {});
    HubWindows(const HubWindows&) = delete;
    HubWindows& operator=(const HubWindows&) = delete;

    KeysWindowController& keys() const { return *keys_; }
    HubWindowController& hub() const { return *hub_; }

    // The hub window's parts over the keys window, the updater, the crash export and the uninstall.
    static HubWindowParts partsFor(KeysWindowController& keys, SuiteUpdater& updater, Others others);

private:
    std::unique_ptr<KeysWindowController> keys_;
    std::unique_ptr<HubWindowController> hub_;
};

}  // namespace ulv::marrowick
