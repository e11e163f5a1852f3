// The managed apps: the hub's one door to the suite's apps at run time. It knows which of their
// processes run, reads what each last published, keeps the set of apps that are on, sends the apps
// commands, launches and quits them, and owns what carries out the rest (goings, tours, the hub menu,
// Gather Windows). Every decision comes from the hub's rules; every contact with the platform goes
// through the seams. Main thread only.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonKit/Link/CommandSender.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Goings/AppsOn.h"
#include "MarrowickCore/Keys/KeysList.h"
#include "MarrowickCore/Settings/HubSettings.h"
#include "MarrowickCore/Setup/Need.h"
#include "MarrowickCore/Status/AppStatus.h"
#include "MarrowickKit/Gather/GatherWindows.h"
#include "MarrowickKit/Goings/Goings.h"
#include "MarrowickKit/Neighbours/Neighbours.h"
#include "MarrowickKit/Seams/Seams.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ulv::marrowick {

// What every part of the managed apps works through, handed over once.
struct HubServices {
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<Messenger> messenger;
    std::shared_ptr<CommandSender> sender;
    std::shared_ptr<StatusReader> said;
    std::shared_ptr<HubClock> clock;
    std::function<void(const LogMessage&)> say;
};

class Apps {
public:
    static constexpr double quitTimeout = 10;
    static constexpr double quitGivenUp = 60;
    static constexpr double keysAnswerTimeout = 3;
    static constexpr double unlistedLook = 0.3;
    static constexpr int unlistedLooks = 5;
    static constexpr double quitNoticeGrace = Goings::quitNoticeGrace;
    static constexpr double gatherPatience = GatherWindows::patience;
    // How long a launched app has to say it listens before its waiting command is sent anyway.
    static constexpr double listeningPatience = 10;
    // After start-up, the apps are told about their icons anew.
    static constexpr double iconsAfterStartUp = 2;
    // How long after the power-off notice an app that goes is taken as going with the computer.
    static constexpr double leavingFor = 120;

    struct Options {
        // Bundle identifiers treated as not installed; empty unless the test hooks are on.
        std::set<std::string> testMissing;
        // Test copies of apps, with their bundles; empty unless the test hooks are on.
        std::vector<std::pair<ManagedApp, std::string>> testApps;
        bool matchesIcons = true;
    };

    Apps(HubServices services, HubSettings& settings, Neighbours neighbours, CrashSearchFactory crashSearch,
         Options options);
    ~Apps();
    Apps(const Apps&) = delete;
    Apps& operator=(const Apps&) = delete;

    std::function<void()> onChange;
    // Offers to restart an app that asked for Screen Recording in its tour; calls the last callback
    // when the offer is over.
    std::function<void(const SuiteSetup::Need&, const ManagedApp&, std::function<void()>)> offersRestart;

    const std::vector<ManagedApp>& catalogue() const { return catalogue_; }
    HubSettings& settings() { return settings_; }
    const Neighbours& neighbours() const { return neighbours_; }
    void say(const LogMessage& message) const { services_.say(message); }
    std::vector<AppProcess> running(const ManagedApp& app);
    // The bundle to launch, restart or hand to uninstall: one the location rules accept, else a running
    // copy that passes the suite's signature check; none otherwise.
    std::optional<std::string> location(const ManagedApp& app);
    std::optional<Suite::App> suiteApp(const ManagedApp& app) const;
    AppStatus status(const ManagedApp& app);
    // Every status read inside reads each app's saved status and location once.
    template <class Block>
    auto readingOnce(Block block) {
        Reading reading(*this);
        return block();
    }

    // `ready` runs once, on the main thread, when every catalogue app's location has its first
    // answer; those are looked for in the background from the managed apps' making on, so that no
    // decision at start takes an app not yet found for one not installed.
    void whenLocated(std::function<void()> ready);
    void startUp();
    void send(ControlProtocol::Command command, const ManagedApp& app, const Plist::Dictionary& values = {},
              CommandSender::Reply done = nullptr);
    void askForMenu(const ManagedApp& app);
    void matchIcon(const ManagedApp& app);
    // True when the set changed (and was saved).
    bool changeOn(const std::function<void(AppsOn&)>& change);
    const std::optional<AppsOn>& on() const { return on_; }

    // Launching and quitting.
    void launch(const ManagedApp& app, std::optional<ControlProtocol::Command> then = std::nullopt);
    void waitUntilListening(const ManagedApp& app, ControlProtocol::Command command);
    void quit(const ManagedApp& app);
    void hubWillQuit();
    std::vector<SuiteSetup::Need> lackingPermissions();
    std::vector<SuiteSetup::Need> offeredPermissions();
    void showCrashReport(const ManagedApp& app);
    KeysList::List keysList();
    void setKeys(const SuiteKeys::Keys& keys, const KeysList::Row::Key& row, KeysRequests::Done done);
    std::optional<std::string> keysWarning(const SuiteKeys::Entry& setting,
                                           const std::vector<SuiteKeys::SystemShortcut>& system);
    bool isSettingKeys(const KeysList::Row::Key& row) const { return keysRequests_->isWaiting(row); }
    std::map<Suite::App, std::string> installedLocations();
    bool canInstall(const ManagedApp& app);
    void install(const ManagedApp& app, std::function<void(std::optional<std::string>)> done);
    const std::set<std::string>& installing() const { return installing_; }
    void restart(const ManagedApp& app);
    void startForSetup(const ManagedApp& app);
    void watchForSetup(const std::vector<ManagedApp>& apps, std::function<bool()> isSeen, std::function<void()> looked);
    std::function<bool()> installsHere;
    std::function<bool()> suiteIsQuitting;

    // Switching, tours, menus and icons.
    void keepCurrent(const void* owner, std::function<bool()> isSeen, std::function<void()> redraw);
    void stopKeepingCurrent(const void* owner);
    void endSetupWatch();
    void askForAccess(const ManagedApp& app, ControlProtocol::Command by = ControlProtocol::Command::askAccess);
    void setActive(bool on, const ManagedApp& app);
    void switchOn(const ManagedApp& app);
    void openSettings(const ManagedApp& app);
    void playNextTour();
    void takeTour(const ManagedApp& app);
    void use(const HubTour& hubTour);
    void playHubTour();
    void playFinale();
    void hubTourEnded(TourOutcome outcome);
    void resetTours();
    void forgetAppsTours();
    void askForReports();
    void setIconsHidden(bool hidden);
    void answerWhereAppsAre();
    void chooseMenuItem(const ManagedApp& app, const std::vector<std::int64_t>& path, const std::string& title);
    // The apps' rows of the hub's status menu, read from one read of the statuses; the caller owns them.
    std::vector<QAction*> statusMenuItems();
    // The app's menu has items beyond the standard footer of Settings, the hub's settings and Quit.
    static bool hasOwnItems(const MenuSnapshot& snapshot);

    // Gather Windows.
    std::optional<ManagedApp> gatherer();
    std::optional<std::string> gatherNote();
    std::optional<std::string> gatherUnavailable();
    void gatherWindows();

    // The objects the managed apps own, each made on first use.
    Goings& goings();
    TourQueue& tours();
    HubMenu& hubMenu();
    KeysRequests& keysRequests() { return *keysRequests_; }
    GatherWindows& gathering();
    KeptCurrent& keptCurrent();

private:
    struct Saved {
        Plist::Dictionary values;
        bool installed = false;
    };
    class Reading {
    public:
        explicit Reading(Apps& apps);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        Apps& apps_;
    };

    std::map<std::int32_t, AppProcess> processesNow();
    void runningAppsChanged(int looks);
    void quittingNoticed(const ManagedApp& app, const Plist::Dictionary& userInfo);
    void statusNoticed(const ManagedApp& app);
    void tourEndedNoticed(const ManagedApp& app, const Plist::Dictionary& userInfo);
    void tourAsked(const Plist::Dictionary& userInfo);
    Saved readSaved(const ManagedApp& app);
    // A location for display: `location` or, failing that, any running copy's bundle.
    std::optional<std::string> shownLocation(const ManagedApp& app);
    // The catalogue apps whose location the workspace finds, not the test options.
    std::vector<ManagedApp> workspaceLocates() const;
    void open(const ManagedApp& app);
    void launchFailed(const ManagedApp& app, const std::string& error);
    void menuAnswered(const ManagedApp& app, const LinkResult& result);
    void linkAnswered(ControlProtocol::Command command, const ManagedApp& app, const LinkResult& result);
    const ManagedApp* catalogueApp(const std::string& bundleID) const;
    std::function<std::optional<std::string>(Suite::App)> whereAppsAre();
    void changed();
    std::function<AppStatus(const ManagedApp&)> statusOfApps();
    std::function<std::optional<Suite::App>(const ManagedApp&)> suiteAppOfApps();
    std::function<void(ControlProtocol::Command, const ManagedApp&, CommandSender::Reply)> sendByApps();
    std::function<void()> changedOfApps();
    // Each running suite app's value, by the suite app.
    std::map<Suite::App, std::string> reportedByRunning(
        const std::function<std::optional<std::string>(const AppStatus&)>& value);

    HubServices services_;
    HubSettings& settings_;
    Neighbours neighbours_;
    CrashSearchFactory crashSearch_;
    Options options_;
    std::vector<ManagedApp> catalogue_;
    std::map<std::int32_t, AppProcess> runningNow_;
    std::optional<AppsOn> on_;
    std::map<std::string, ControlProtocol::Command> waiting_;
    std::map<std::string, std::uint64_t> waitingAsking_;
    std::uint64_t waitings_ = 0;
    std::unique_ptr<KeysRequests> keysRequests_;
    std::map<std::string, bool> toldIcon_;
    std::set<std::string> askingForMenu_;  // apps whose answer to "menu" is awaited
    std::set<std::string> restartOffered_;
    std::optional<std::map<std::string, Saved>> readThisOnce_;
    int readingOnceDepth_ = 0;
    std::unique_ptr<Goings> goings_;
    std::unique_ptr<TourQueue> tours_;
    std::unique_ptr<HubMenu> hubMenu_;
    std::unique_ptr<GatherWindows> gathering_;
    std::unique_ptr<KeptCurrent> keptCurrent_;
    std::set<std::string> installing_;
    // The key of the setup window's watch among the kept-current windows.
    const char setupWatch_ = 0;
    WeakSelf<Apps> self_{this};
};

}  // namespace ulv::marrowick
