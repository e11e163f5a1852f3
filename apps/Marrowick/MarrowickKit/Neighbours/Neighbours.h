// What the managed apps use of the hub's windows, menu, shortcut requests and tours, and of its
// install, update and uninstall: each as the port the managed apps call, made by the managed apps
// with a source of callbacks that hold them weakly. The real objects belong to those parts.
#pragma once

#include "CommonCore/Desktop/MenuSnapshot.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Link/CommandSender.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Setup/QuitPlan.h"
#include "MarrowickCore/Status/AppStatus.h"
#include "MarrowickKit/Seams/Seams.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick {

// The shortcut changes waiting for the apps' answers.
class KeysRequests {
public:
    virtual ~KeysRequests() = default;
    // Ends every waiting change of that app, each told "<app> quit before responding.".
    virtual void appWent(const std::string& bundleID, const std::string& name) = 0;
    // Runs when the waiting requests change.
    std::function<void()> onChange;
};

// The queue of the hub's and the apps' tours.
class TourQueue {
public:
    struct Source {
        std::vector<ManagedApp> catalogue;
        std::function<AppStatus(const ManagedApp&)> status;
        std::function<void(ControlProtocol::Command, const ManagedApp&, CommandSender::Reply)> send;
        std::function<void(const ManagedApp&)> leaveTourReset;
        std::function<void(const ManagedApp&)> switchOn;
    };
    struct HubTours {
        std::function<bool()> tourIsShowing;
        std::function<bool()> finaleIsShowing;
        std::function<void()> playTour;
        std::function<void()> playFinale;
        std::function<void()> resetTour;
        std::function<void()> resetFinale;
        std::function<void(const std::string& event)> did;
    };

    virtual ~TourQueue() = default;
    // True when the app whose tour showed is among them; that tour is then forgotten.
    virtual bool appsWent(const std::set<std::string>& bundleIDs) = 0;
    virtual void playNext() = 0;
    virtual void take(const ManagedApp& app) = 0;
    virtual void appTourEnded(const ManagedApp& app, const Plist::Dictionary& userInfo) = 0;

    HubTours hub;
    std::vector<std::string> toursWaiting;
};

// The apps' rows of the hub's status menu and the menus the apps last sent.
class HubMenu {
public:
    virtual ~HubMenu() = default;
    virtual std::optional<MenuSnapshot> snapshot(const std::string& bundleID) const = 0;
    // Keeps it for the app; true when it differs from the one kept before.
    virtual bool took(const MenuSnapshot& snapshot, const ManagedApp& app) = 0;
    virtual void forget(const std::string& bundleID) = 0;
    // Rebuilds the app's submenu when it is open.
    virtual void refreshOpenMenu(const std::string& bundleID) = 0;
};

// Where the suite's apps are installed and carried, and the staged quits of setup.
struct SuiteFolders {
    // Set by the managed apps: where they find a suite app, or none.
    std::function<void(std::function<std::optional<std::string>(Suite::App)>)> answerFound;
    // Only while the hub's test hooks are on: the test folders are set.
    std::function<bool()> testFoldersSet;
    // The app's bundle in the suite's apps folder.
    std::function<std::string(Suite::App)> installed;
    // True while any staged quit of the suite's apps runs.
    std::function<bool()> suiteIsQuitting;
};

// Makes the neighbours the managed apps own, each on first use.
struct Neighbours {
    std::function<std::unique_ptr<KeysRequests>(HubClock&)> keysRequests;
    std::function<std::unique_ptr<TourQueue>(TourQueue::Source, HubClock&)> tours;
    std::function<std::unique_ptr<HubMenu>()> hubMenu;
    SuiteFolders folders;
};

}  // namespace ulv::marrowick
