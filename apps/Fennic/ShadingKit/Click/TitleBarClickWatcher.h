// Every left press with the trigger's modifiers, anywhere on the desktop, and every plain
// double-click in this app's own windows, held for the time of one question to the roll-up engine:
// a press that means something (a trigger click on a title bar, a trigger click or a plain
// double-click on a strip, a trigger click on a board's roll button) is kept with its drags, and its
// action is carried out on the main thread at its release; every other press goes on untouched.
#pragma once

#include "ShadingCore/Decide/ClickAction.h"

#include "ShadingCore/Click/ClickGate.h"
#include "ShadingCore/Click/Lateness.h"

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Log/LogMessage.h"
#include "FeaturesSharedKit/Input/InputWatch.h"
#include "FeaturesSharedKit/Input/TapThread.h"
#include "Platform/Desktop/AXTypes.h"
#include "Platform/Runtime/Uptime.h"
#include "Platform/X11/ServerClock.h"

#include <QObject>
#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ulv {

class TitleBarClickWatcher {
public:
    using Action = ClickActionOf<AXUIElement>;

    struct Seams {
        // Asked on the thread the press arrives on, while it is held.
        std::function<std::optional<Action>(Point at, std::optional<std::uint32_t> hit, bool canShade)> decide;
        // The rest on the main thread.
        std::function<void(const Action&)> perform;
        std::function<void(InputWatch::Kind kind, Qt::KeyboardModifiers held, Point at)> report;
        std::function<void(const std::string& took)> postTook;
        // Any thread: the log under the part "Shading", the main queue, the uptime clock, whether the
        // test hooks are on, and the X server's clock (asked at each start).
        std::function<void(const LogMessage&)> say;
        std::function<void(std::function<void()>)> onMain;
        std::function<Uptime()> now;
        std::function<bool()> measuring;
        std::function<std::optional<X11::ServerClock>()> serverClock;

        // The log, the main queue, the clocks, the test hooks and the ".took" notices of the build's
        // flavor; `decide`, `perform` and `report` are the owner's.
        static Seams live();
    };

    // One run of the watcher between a start and a stop: the press held and the time of the last
    // warning about a late press. Touched only by the thread its events arrive on.
    struct Run {
        ClickGate<Action> gate;
        Lateness lateness;
        std::optional<X11::ServerClock> clock;
    };

    // The name of the tap's thread.
    static constexpr const char* threadName = "Shading click watcher";

    TitleBarClickWatcher(Seams seams, Qt::KeyboardModifiers trigger);
    ~TitleBarClickWatcher();
    TitleBarClickWatcher(const TitleBarClickWatcher&) = delete;
    TitleBarClickWatcher& operator=(const TitleBarClickWatcher&) = delete;

    // Main thread. Starts taking the trigger's presses and this app's double-clicks; true when the tap
    // runs (also when it ran already), false when it cannot be made.
    bool start();
    // Main thread. Lets every press go until the next start.
    void stop();
    bool isRunning() const { return tap_.isRunning(); }
    TapThread& tap() { return tap_; }

    // Main thread; read by the tap's thread at each press.
    void setEnabled(bool enabled);
    void setTriggerFlags(Qt::KeyboardModifiers flags);
    void setStandingDown(bool standingDown);
    bool isEnabled() const;
    Qt::KeyboardModifiers triggerFlags() const;
    bool standingDown() const;

    // One event as the tap hands it over, on the tap's thread (or, for this app's own windows, on the
    // main thread): swallow keeps it from the window under the pointer.
    TapVerdict handle(Run& run, const TapEvent& event);

private:
    class OwnClicks;

    TapVerdict pressed(Run& run, const TapEvent& event);
    void report(InputWatch::Kind kind, const TapEvent& event);

    Seams seams_;
    mutable std::mutex lock_;
    bool isEnabled_ = true;                // guarded by lock_
    Qt::KeyboardModifiers triggerFlags_;   // guarded by lock_
    bool standingDown_ = false;            // guarded by lock_
    std::unique_ptr<OwnClicks> ownClicks_;
    // Last, so that its threads end before anything they use goes.
    TapThread tap_{threadName};
};

}  // namespace ulv
