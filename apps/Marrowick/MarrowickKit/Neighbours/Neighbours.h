// What the managed apps use of the hub's windows, menu, shortcut requests and tours, and of its
// install, update and uninstall: each as the port the managed apps call, made by the managed apps
// with a source of callbacks that hold them weakly. The real objects belong to those parts.
#pragma once

#include "CommonCore/Desktop/MenuSnapshot.h"
#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonCore/Tour/TourOutcome.h"
#include "CommonKit/Desktop/Tour.h"
#include "CommonKit/Link/CommandSender.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Keys/KeysList.h"
#include "MarrowickCore/Placement/Placement.h"
#include "MarrowickCore/Setup/QuitPlan.h"
#include "MarrowickCore/Status/AppStatus.h"
#include "MarrowickKit/Seams/Seams.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;

namespace ulv::marrowick {

// The shortcut changes waiting for the apps' answers.
class KeysRequests {
public:
    // Sends the request's values; the reply callback gets the app's answer or the link's failure.
    using Send = std::function<void(const Plist::Dictionary& values, CommandSender::Reply reply)>;
    // None when the app applied the change, else the text to show.
    using Done = std::function<void(std::optional<std::string>)>;

    virtual ~KeysRequests() = default;
    // "Waiting for <app> to respond." while a change of the same row waits; otherwise numbers the
    // request, sends it and waits at most the keys' answer time for the app's answer.
    virtual void request(const SuiteKeys::Keys& keys, const KeysList::Row::Key& row, const ManagedApp& app, Send send,
                         Done done) = 0;
    virtual bool isWaiting(const KeysList::Row::Key& row) const = 0;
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
    // Plays the hub tour, or marks it waiting while another tour shows.
    virtual void playHubTour() = 0;
    virtual void hubTourEnded(TourOutcome outcome) = 0;
    // Resets the hub's tours, forgets the apps' tours and plays the hub tour again.
    virtual void resetAll() = 0;
    // Sends "tour-reset" to the running apps and leaves the request for the others.
    virtual void forgetAppsTours() = 0;

    HubTours hub;
    std::vector<std::string> toursWaiting;
    std::optional<std::string> tourShowing;
    bool finaleWaiting = false;
};

// The hub's own two tours.
struct HubTour {
    std::shared_ptr<Tour> tour;
    std::shared_ptr<Tour> finale;
    // Passes an event of the suite (such as "gorrish-on") to the hub tour.
    std::function<void(const std::string& event)> did;
};

// The open hub windows kept current: every look, inside one read of the statuses, asks the running
// apps for fresh reports and redraws each registered window that shows.
class KeptCurrent {
public:
    struct Source {
        std::function<void()> askForReports;
        std::function<void(const std::function<void()>&)> readingOnce;
    };
    struct Window {
        std::function<bool()> isSeen;
        std::function<void()> redraw;
    };

    virtual ~KeptCurrent() = default;
    // Sets one look 2 s later when windows are registered and none is set.
    virtual void scheduleLook() = 0;

    // By the identity of each window's owner.
    std::map<const void*, Window> windows;
};

// The apps' rows of the hub's status menu and the menus the apps last sent.
class HubMenu {
public:
    struct Source {
        std::vector<ManagedApp> catalogue;
        std::function<AppStatus(const ManagedApp&)> status;
        std::function<void(const ManagedApp&)> openSettings;
        std::function<void(const ManagedApp&)> quit;
        std::function<void(const ManagedApp&)> switchOn;
        std::function<void(const ManagedApp&)> showCrashReport;
        // The item's path, one index per menu level, and its title.
        std::function<void(const ManagedApp&, const std::vector<std::int64_t>&, const std::string&)> choose;
    };

    virtual ~HubMenu() = default;
    // Every managed app's row, one app after another in catalogue order; the caller owns the items.
    virtual std::vector<QAction*> items() = 0;
    virtual std::optional<MenuSnapshot> snapshot(const std::string& bundleID) const = 0;
    // Keeps it for the app, or drops the app's entry for none (an answer without a readable menu); true
    // when that differs from what was kept before.
    virtual bool took(const std::optional<MenuSnapshot>& snapshot, const ManagedApp& app) = 0;
    virtual void forget(const std::string& bundleID) = 0;
    // Rebuilds the app's submenu when it is open.
    virtual void refreshOpenMenu(const std::string& bundleID) = 0;
};

// Where the suite's apps are installed and carried, and the staged quits of setup, as the managed apps
// reach them (SuiteFolders and SuiteInstall in the running hub).
struct FoldersPort {
    // Set by the managed apps: where they find a suite app, or none.
    std::function<void(std::function<std::optional<std::string>(Suite::App)>)> answerFound;
    // Only while the hub's test hooks are on: the test folders are set.
    std::function<bool()> testFoldersSet;
    // The app's bundle in the suite's apps folder.
    std::function<std::string(Suite::App)> installed;
    // The copy inside the hub's carried folder, when it has one.
    std::function<std::optional<std::string>(Suite::App)> carried;
    // The stages of running copies that must quit before those apps are installed.
    std::function<SuiteSetup::QuitPlan(const std::set<Suite::App>& chosen, std::optional<Suite::App> only)> quits;
    // Quits the stages, copies each carried app into place and calls `done` on the main thread with
    // the problems, each an app's name, ": " and the error; one problem when an install already runs.
    std::function<void(const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan& quits,
                       std::function<void(std::vector<std::string> problems)> done)>
        install;
    // True while any staged quit of the suite's apps runs.
    std::function<bool()> suiteIsQuitting;
};

// Makes the neighbours the managed apps own, each on first use.
struct Neighbours {
    std::function<std::unique_ptr<KeysRequests>(HubClock&)> keysRequests;
    std::function<std::unique_ptr<TourQueue>(TourQueue::Source, HubClock&)> tours;
    std::function<std::unique_ptr<HubMenu>(HubMenu::Source)> hubMenu;
    std::function<std::unique_ptr<KeptCurrent>(KeptCurrent::Source, HubClock&)> keptCurrent;
    FoldersPort folders;
    // Why the running hub should move before it installs anything, read at each call; none where it runs
    // from its proper place, and always none outside release builds.
    std::function<std::optional<Placement::Reason>()> placementReason;
};

}  // namespace ulv::marrowick
