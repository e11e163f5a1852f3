// The road from a chosen app to its window in the box: open the app, or read a running app's windows
// and ask it for a new one through its menus, then hand it to a window placer; one box at a time per
// app, and every failure said in its box. All of it on the main thread; the platform is in the seams.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Log/LogMessage.h"
#include "ZentrelCore/Flow/BoxQueue.h"
#include "ZentrelCore/Notice/BoxFailure.h"
#include "ZentrelCore/Placer/PlacerSteps.h"
#include "ZentrelKit/Flow/RunningApp.h"
#include "ZentrelKit/Menus/NewWindowRequest.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ulv::zentrel {

// Which window a placing may take.
struct WindowTarget {
    // The app's window numbers before it was asked for a new window; none when it was opened and its
    // front window is taken.
    std::optional<std::set<std::uint32_t>> existing;

    static WindowTarget newWindow(std::set<std::uint32_t> existing) { return {std::move(existing)}; }
    static WindowTarget frontWindow() { return {std::nullopt}; }
    friend bool operator==(const WindowTarget&, const WindowTarget&) = default;
};

class LaunchFlow : public std::enable_shared_from_this<LaunchFlow> {
public:
    using WindowNumbers = std::set<std::uint32_t>;

    struct Request {
        std::string url;                      // the app chosen in the launcher: a bundle or a desktop entry
        std::optional<std::string> bundleID;  // its identifier; none when it cannot be read
        std::string name;                     // the name a person reads for it
        Rect box;
        Rect bounds;                          // the usable area of the box's screen
        std::int64_t number = 0;
        bool fromLauncher = true;
        friend bool operator==(const Request&, const Request&) = default;
    };

    struct App {
        std::int32_t pid = 0;
        std::optional<std::string> name;
        std::optional<RunningApp> real;
    };

    struct Placing {
        App app;
        Rect box;
        Rect bounds;
        WindowTarget target;
        WindowNumbers old;
        bool launchedHidden = false;
        bool bringForwardWhenPlaced = false;
        std::function<bool()> mayActivate;
    };

    struct Seams {
        std::function<bool()> launcherIsOpen;
        std::function<int()> openCount;
        std::function<void()> closeLauncher;
        std::function<bool()> isDrawing;
        std::function<void(BoxFailure, const std::string& appName, const Rect& box, bool beep)> couldNot;
        std::function<void()> beep;
        std::function<void()> placed;
        std::function<bool(const std::string& url)> mayOpen;
        std::function<std::optional<std::string>(const std::string& url)> bundleID;
        // The name a person reads for the app at `url` (an entry's localized Name, never its ID).
        std::function<std::string(const std::string& url)> nameOf;
        std::function<std::optional<App>(const std::string& bundleID)> running;
        // The app's ordinary windows here (none when it did not answer), its listed windows, and those
        // of them on another desktop.
        using WindowsRead = std::function<void(std::optional<WindowNumbers> listedByApp, WindowNumbers listed,
                                               WindowNumbers onAnotherDesktop)>;
        std::function<void(const App&, WindowsRead)> readWindows;
        // The opened app, or none and the error's text.
        using Opened = std::function<void(std::optional<App>, std::optional<std::string> error)>;
        // The box is where the app's new window is to stand from its first frame.
        std::function<void(const std::string& url, bool hidden, const Rect& box, Opened)> open;
        std::function<void(const App&, const Rect& box, std::function<void(NewWindowRequest)>)> askForNewWindow;
        std::function<void(double seconds, std::function<void()>)> after;
        // Starts a placing; the answer ends it early.
        std::function<std::function<void()>(const Placing&, std::function<void(PlacerOutcome)>)> place;

        // The platform's seams. The six of the launcher answer as for a launcher that is gone until the
        // launcher that owns the flow binds them to itself, weakly.
        static Seams live();
    };

    // Every log line of the flow goes through `say`.
    using Say = std::function<void(const LogMessage&)>;

    static std::shared_ptr<LaunchFlow> make(Seams seams, Say say = {});

    // The chosen app's bundle or entry, the box and the usable area of its screen. Main thread.
    void launch(const std::string& url, const Rect& box, const Rect& bounds);
    // Ends every placing under way; held boxes stay as they are. Main thread.
    void endAll();

    std::int64_t launchCount() const { return launchCount_; }
    std::optional<int> readingFor() const { return readingFor_; }
    const BoxQueue<Request>& queue() const { return queue_; }
    std::size_t placingsUnderWay() const { return placings_.size(); }

private:
    struct Asking {
        Request request;
        App app;
        WindowNumbers existing;
        WindowNumbers old;
        int triesLeft = 5;
        bool quietly = false;
    };

    LaunchFlow(Seams seams, Say say);

    void start(Request request);
    void windowsRead(const Request& request, const App& app, int openCount, std::optional<WindowNumbers> listedByApp,
                     const WindowNumbers& listed, const WindowNumbers& onAnotherDesktop);
    void opened(const Request& request, std::optional<App> app, const std::optional<std::string>& error,
                const WindowNumbers& existing, bool launchedHidden, const WindowNumbers& old);
    void ask(Asking asking);
    void asked(Asking asking, const NewWindowRequest& answer);
    void place(const Request& request, Placing placing);
    void placedOutcome(const Request& request, const App& app, PlacerOutcome outcome);
    void finish(const Request& request, bool placed, bool alreadySaid);
    std::function<bool()> mayActivateFor(const Request& request);
    void say(const LogMessage& message) const;

    Seams seams_;
    Say say_;
    std::int64_t launchCount_ = 0;
    std::optional<int> readingFor_;
    BoxQueue<Request> queue_;
    std::map<std::int64_t, std::function<void()>> placings_;
    std::set<std::int64_t> settled_;  // placings that ended before their end operation was kept
};

// The name a bundle or an entry goes by in log lines and boxes before its app is known: the file's
// name without its extension.
std::string stemOf(const std::string& url);
std::string fileNameOf(const std::string& url);

}  // namespace ulv::zentrel
