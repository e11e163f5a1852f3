// The hub's application delegate: what it builds at launch and in which order, what it shows at start,
// the status menu rebuilt each time it opens, the reopen that shows the hub window, and the stop that
// tells the suite the hub is quitting. Main thread only.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Placement/HubStart.h"
#include "MarrowickCore/Placement/Placement.h"
#include "MarrowickCore/Settings/HubSettings.h"
#include "MarrowickCore/Setup/Need.h"
#include "MarrowickKit/Apps/Apps.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMenu;
class QSystemTrayIcon;

namespace ulv::marrowick {

// The hub's four windows as the delegate and the managed apps use them; a window not made has no
// operations.
struct WindowsPort {
    std::function<void()> showSetup;
    std::function<void()> showHub;
    std::function<void()> refreshHub;
    std::function<void()> refreshKeys;
    // An app's switch in the hub window, on screen, by the app's display name.
    std::function<std::optional<Rect>(const std::string& name)> switchFrame;
    // What the operations work on, held as long as the delegate holds the port.
    std::shared_ptr<void> owner;
};

class AppDelegate {
public:
    // Fallbacks of the status item when the bundle holds no "MenuBarIcon".
    static constexpr std::string_view fallbackSymbol = "slider.horizontal.3";
    static constexpr std::string_view fallbackTitle = "\u2261";
    static constexpr std::size_t logLimit = 1'000'000;

    // The hub's other parts as the delegate makes and calls them, in launch order; `live()` in the
    // running hub, fakes in tests.
    struct Parts {
        Suite::Flavor flavor = Suite::ownFlavor();
        // Why the hub should move, read once at start; none where it may stay (always outside release).
        std::optional<Placement::Reason> reason;
        // The hub that moved this one ("--after-move <pid>").
        std::optional<std::int32_t> movedBy;
        std::function<void()> trimLog;
        // Offers to move the hub into Applications; true when this copy is moving and will end.
        std::function<bool(bool suiteSetUp)> offerMove;
        // Ends this process when another copy runs, sparing none.
        std::function<void()> oneCopy;
        // Crash intake, the hang watch, the orderly quit on signals and the main menu.
        std::function<void()> launchServices;
        std::function<std::shared_ptr<QSystemTrayIcon>(QMenu* menu)> statusItem;
        std::function<void()> listenForPractice;
        std::function<std::unique_ptr<Apps>(HubSettings& settings)> makeApps;
        // The updater's offer at start, told whether setup shows.
        std::function<std::function<void(bool setupShowing)>(Apps& apps)> makeUpdater;
        std::function<WindowsPort(Apps& apps)> makeWindows;
        // The hub tour over the managed apps, the hub window and the status item's frame on screen.
        std::function<HubTour(Apps& apps, const WindowsPort& windows, std::function<std::optional<Rect>()> menuIconFrame)>
            makeTour;
        std::function<void(const SuiteSetup::Need&, const ManagedApp&, Apps&, std::function<void()> done)> offerRestart;
        // Serves the reopen of a second launch with this handler.
        std::function<void(std::function<void()> reopen)> serveReopen;
        std::function<void(const std::string& name)> post;
        std::function<void()> stopHangWatch;
        std::function<void(const LogMessage&)> say;
        // The launch line, with no accessibility state and no extra text.
        std::function<std::string()> launchLine;

    };

    AppDelegate(HubSettings& settings, Parts parts);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void applicationDidFinishLaunching();
    // Shows the hub window; false: the application does nothing further.
    bool applicationShouldHandleReopen();
    void menuWillOpen();
    void menuNeedsUpdate(QMenu& menu);
    void applicationWillTerminate();

    // Made on first use: at launch, or at terminate when the launch stopped early.
    Apps& apps();
    // The status item's frame on screen while it shows.
    std::optional<Rect> menuIconFrame() const;
    const std::optional<HubStart::Start>& start() const { return start_; }
    QMenu* statusMenu() const { return menu_.get(); }
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }

private:
    // Start-up proper, once every app's location has its first answer.
    void located();

    HubSettings& settings_;
    Parts parts_;
    std::unique_ptr<Apps> apps_;
    std::unique_ptr<QMenu> menu_;
    std::shared_ptr<QSystemTrayIcon> statusItem_;
    std::function<void(bool)> offerAtStart_;
    std::shared_ptr<WindowsPort> windows_;
    std::optional<HubTour> hubTour_;
    std::optional<HubStart::Start> start_;
    // A reopen asked before start-up, carried out after it.
    bool reopenWaits_ = false;
    WeakSelf<AppDelegate> self_{this};
};

}  // namespace ulv::marrowick
