// Every service of the platform the pointer controller uses, as closures, so that its logic runs
// the same over the desktop and over a test's stand-ins. All of them run on the main thread.
#pragma once

#include "PivveryKit/Overlay/PointerOverlay.h"

#include "CommonCore/Geometry/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ulv::pivvery {

struct ControllerSeams {
    using Overlays = std::vector<std::shared_ptr<PointerOverlay>>;
    using Stop = std::function<void()>;

    // What the mouse's own reports since the last said: whether it moved at all (a report with a
    // delta on its x or y axis; smooth scrolling moves neither), and whether those deltas, summed,
    // would move the pointer (a jiggle that ends where it began would not).
    struct Motion {
        bool mouseMoved = false;
        bool deltasMove = false;
        friend bool operator==(const Motion&, const Motion&) = default;
    };

    // Seconds on a clock that only goes forward.
    std::function<double()> now;
    // The pointer now, global and lower-left origin.
    std::function<Point()> pointer;
    // The frame of every screen, main first, lower-left origin.
    std::function<std::vector<Rect>()> screens;
    // One overlay per screen, in the same order.
    std::function<Overlays()> makeOverlays;
    // Watches the input of every program: the mouse moved, a button was pressed (true for the left
    // one), a menu opened or closed (true when it opened); gives what stops watching.
    std::function<Stop(std::function<void(Motion)> moved, std::function<void(bool)> clicked,
                       std::function<void(bool)> menus)>
        watchInput;
    // The one pending look: runs the action at that time on the `now` clock, in place of any look
    // pending; with no time, none is pending any more.
    std::function<void(std::optional<double> at, std::function<void()> action)> lookAt;
    // Runs the action every interval (seconds) until stopped.
    std::function<Stop(double interval, std::function<void()> action)> every;
    // Runs the action whenever the screens may have changed, for the rest of the run.
    std::function<void(std::function<void()>)> onScreensChange;
    // Runs the action whenever a compositing manager comes or goes, for the rest of the run.
    std::function<void(std::function<void()>)> onCompositorChange;

    // The desktop's: the monotonic clock, the pointer and raw input of the X server's input
    // extension on a connection of its own, the RandR monitors and their changes, the compositing
    // manager's comings and goings, and timers of the main loop; the overlays from the maker given.
    static ControllerSeams live(std::function<Overlays()> makeOverlays);

    // Tolerances of the live timers, in seconds.
    double lookTolerance = 0.02;
    double tickTolerance = 0.01;
};

}  // namespace ulv::pivvery
