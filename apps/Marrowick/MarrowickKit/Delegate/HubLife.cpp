// The running hub's parts as the delegate makes them, and the hub's whole life around the delegate:
// the entry's one-copy rule, the launch, the stop and the objects let go after the event loop.
#include "MarrowickKit/Delegate/HubLife.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/AppLife.h"
#include "CommonKit/Life/HangWatch.h"
#include "CommonKit/Life/Launched.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/OneCopy.h"
#include "CommonKit/Life/Reopen.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "CommonCore/State/UserDefaultsStore.h"
#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickKit/Goings/CrashWatch.h"
#include "MarrowickKit/HubTour/HubTourSource.h"
#include "MarrowickKit/HubTour/TourPractice.h"
#include "MarrowickKit/Install/SuiteInstall.h"
#include "MarrowickKit/Places/SuiteFolders.h"
#include "MarrowickKit/Quit/SuiteQuitter.h"
#include "MarrowickKit/Keys/KeysRequests.h"
#include "MarrowickKit/Holder/HubWindows.h"
#include "MarrowickKit/Setup/SetupWindow.h"
#include "MarrowickKit/HubWindow/HubWindowController.h"
#include "MarrowickKit/Keys/KeysWindow.h"
#include "MarrowickKit/Move/MoveToApplications.h"
#include "MarrowickKit/Seams/SystemSeams.h"
#include "MarrowickKit/Setup/PermissionRestart.h"
#include "MarrowickKit/StatusMenu/HubStatusMenu.h"
#include "MarrowickKit/Tours/TourQueue.h"
#include "MarrowickKit/Update/SuiteUpdater.h"
#include "MarrowickKit/Views/KeptCurrent.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "Platform/Notices/Notices.h"

#include <QSystemTrayIcon>
#include <QWidget>


namespace ulv::marrowick {

namespace {

void say(const LogMessage& message) { log(message); }

// What the test hooks ask of the managed apps: apps taken as missing, by name, and the test app's bundle;
// nothing unless the hooks are on.
Apps::Options testOptions() {
    Apps::Options options;
    const auto& missing = SuiteFolders::testMissing();
    for (const auto& app : Catalogue::apps())
        if (missing.contains(app.name)) options.testMissing.insert(app.bundleID);
    if (const auto& nubrell = SuiteFolders::testNubrell()) options.testApps.emplace_back(Catalogue::nubrell(), *nubrell);
    options.matchesIcons = !TestHook::isTestBuild();
    return options;
}

}  // namespace

Neighbours liveNeighbours(std::optional<Placement::Reason> reason) {
    Neighbours made;
    made.keysRequests = [](HubClock& clock) { return SentKeysRequests::make(clock); };
    made.tours = [](TourQueue::Source source, HubClock& clock) -> std::unique_ptr<TourQueue> {
        return std::make_unique<HubTourQueue>(std::move(source), clock, say);
    };
    made.hubMenu = [](HubMenu::Source source) -> std::unique_ptr<HubMenu> {
        return std::make_unique<HubStatusMenu>(std::move(source), say);
    };
    made.keptCurrent = [](KeptCurrent::Source source, HubClock& clock) {
        return KeptCurrentLooks::make(std::move(source), clock);
    };
    made.folders.answerFound = SuiteFolders::setFound;
    made.folders.testFoldersSet = [] { return SuiteFolders::test().has_value(); };
    made.folders.installed = SuiteFolders::installed;
    made.folders.carried = SuiteFolders::carried;
    made.folders.quits = SuiteFolders::quits;
    made.folders.install = [](const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan& quits,
                              std::function<void(std::vector<std::string>)> done) {
        SuiteInstall::run(apps, quits, nullptr,
                          [done = std::move(done)](SuiteInstall::Outcome outcome) { done(std::move(outcome.problems)); });
    };
    made.folders.suiteIsQuitting = [] { return SuiteQuitter::isWorking(); };
    made.placementReason = [reason] { return reason; };
    return made;
}

AppDelegate::Parts liveParts() {
    AppDelegate::Parts parts;
    parts.reason = MoveToApplications::reason();
    parts.movedBy = MoveToApplications::hubThatMovedIt();
    parts.trimLog = [] { Log::trim(AppDelegate::logLimit); };
    parts.offerMove = MoveToApplications::offerIfMisplaced;
    parts.oneCopy = [] { OneCopy::quitIfAnotherIsRunning(std::nullopt); };
    parts.launchServices = [] {
        AppLife::launchServices();
        MenuBar::installMainMenu(false);
    };
    parts.statusItem = [](QMenu* menu) {
        return MenuBar::item(menu, AppDelegate::fallbackSymbol, AppDelegate::fallbackTitle);
    };
    // Kept by the delegate's parts, so that it goes with the delegate, before the application.
    parts.listenForPractice = [practice = std::make_shared<std::unique_ptr<TourPractice>>()] {
        *practice = std::make_unique<TourPractice>(TourPractice::Seams::live(), TourPlayer::ownHub());
        (*practice)->listen();
    };
    parts.makeApps = [reason = parts.reason](HubSettings& settings) {
        HubServices services{std::make_shared<SystemWorkspace>(), std::make_shared<DistributedMessenger>(),
                             SuiteLink::sender(),
                             std::make_shared<SavedStatus>(),
                             std::make_shared<MainClock>(),
                             say};
        return std::make_unique<Apps>(std::move(services), settings, liveNeighbours(reason), CrashWatch::factory(),
                                      testOptions());
    };
    // The updater made first is handed to the windows, and then held only by those who use it, all of
    // which go before the managed apps do.
    auto handoff = std::make_shared<std::shared_ptr<SuiteUpdater>>();
    parts.makeUpdater = [handoff](Apps& apps) {
        auto updater = std::make_shared<SuiteUpdater>(apps);
        *handoff = updater;
        return std::function<void(bool)>([updater](bool setupShowing) { updater->offerAtStart(setupShowing); });
    };
    parts.makeWindows = [handoff](Apps& apps) {
        auto updater = std::move(*handoff);
        // The holder makes all four windows' controllers; the updater lives as long as it does.
        auto holder = std::shared_ptr<HubWindows>(new HubWindows(apps, *updater), [updater](HubWindows* windows) {
            delete windows;
        });
        // The port owns the windows; what it hands on (to the tour, kept by the managed apps) holds them
        // weakly, so that the windows go when the delegate lets the port go, before the managed apps.
        WindowsPort windows;
        windows.owner = holder;
        std::weak_ptr<HubWindows> weak = holder;
        windows.showSetup = [weak] { if (auto held = weak.lock()) held->setup().show(); };
        windows.showHub = [weak] { if (auto held = weak.lock()) held->hub().show(); };
        windows.refreshHub = [weak] { if (auto held = weak.lock()) held->hub().refresh(); };
        windows.refreshKeys = [weak] { if (auto held = weak.lock()) held->keys().refresh(); };
        windows.switchFrame = [weak](const std::string& name) {
            auto held = weak.lock();
            return held ? held->hub().switchFrame(name) : std::nullopt;
        };
        return windows;
    };
    parts.makeTour = [](Apps& apps, const WindowsPort& windows, std::function<std::optional<Rect>()> menuIconFrame) {
        auto source = HubTourSource::hub(apps, windows.switchFrame, windows.showHub, std::move(menuIconFrame));
        return makeHubTour(std::move(source), UserDefaultsStore::standard());
    };
    parts.offerRestart = [](const SuiteSetup::Need& need, const ManagedApp& app, Apps& apps, std::function<void()> done) {
        PermissionRestart::offer(need, app, apps, std::move(done));
    };
    parts.serveReopen = Reopen::setHandler;
    parts.post = [](const std::string& name) { Notices::post(name); };
    parts.stopHangWatch = HangWatch::stop;
    parts.say = say;
    parts.launchLine = [] { return Launched::line(std::nullopt, ""); };
    return parts;
}

int runHub(int argc, char** argv) {
    std::unique_ptr<AppDelegate> delegate;
    AppLife::Hub hub;
    // The proof of the hub that moved this one is read before anything of this one opens a descriptor.
    MoveToApplications::hubThatMovedIt();
    hub.entry = [&] {
        MoveToApplications::ejectTheDiskImageItCameFrom();
        AppDelegate::Parts parts = liveParts();
        // Where the hub may stay, only the copy that moved it is spared; elsewhere the check waits for
        // the move offer.
        if (!parts.reason) OneCopy::quitIfAnotherIsRunning(MoveToApplications::moverToSpare());
        delegate = std::make_unique<AppDelegate>(HubSettings::ofThisApp(), std::move(parts));
    };
    hub.launch = [&] { delegate->applicationDidFinishLaunching(); };
    hub.terminate = [&] { delegate->applicationWillTerminate(); };
    hub.ended = [&] { delegate.reset(); };
    return AppLife::runHub(argc, argv, std::move(hub));
}

}  // namespace ulv::marrowick
