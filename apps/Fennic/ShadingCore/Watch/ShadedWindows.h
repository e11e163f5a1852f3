// Verdicts on one reading of a rolled-up window, where to put a window back and whether it got
// there, and which parking point to keep after the displays changed.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ulv::ShadedWindows {

// Window positions are top-left screen coordinates, as window access reads them.

// Whether a window with that frame would be out of sight on the current displays.
using IsHidden = std::function<bool(const Rect& frame)>;

// How far a window may sit from a point and still count as there.
inline constexpr double tolerance = 2;
// How many times a window that keeps moving is pushed back to its parking spot.
inline constexpr std::int64_t reparkLimit = 3;
// Where a window goes back when its strip's spot would leave it out of sight: this far right of
// and below the main display's top-left corner.
inline constexpr double fallbackInset = 60;

// Where a reading found the window.
struct Probe {
    enum class Kind {
        at,           // its position was read
        gone,         // it no longer exists
        unreachable,  // nothing read, though the window and its app are still there
    };
    Kind kind = Kind::gone;
    Point point;  // with at

    static Probe at(Point p) { return {Kind::at, p}; }
    static Probe gone() { return {Kind::gone, {}}; }
    static Probe unreachable() { return {Kind::unreachable, {}}; }

    friend bool operator==(const Probe&, const Probe&) = default;
};

// One reading of a rolled-up window.
struct Reading {
    Probe probe;
    bool minimized = false;
    std::optional<Size> size;          // none when reading it failed
    std::optional<std::string> title;  // none when reading it failed

    friend bool operator==(const Reading&, const Reading&) = default;
};

// What is known of the window since it was rolled up.
struct Shaded {
    Point parkedAt;
    Size size;                        // when it was rolled up
    std::int64_t reparkAttempts = 0;  // pushes back to its parking spot so far
    std::string stripTitle;           // what its strip shows now
    std::string appName;

    friend bool operator==(const Shaded&, const Shaded&) = default;
};

// The verdict on a window parked off screen.
struct Verdict {
    enum class Kind {
        unreachable,       // reading failed; `firstTime` unless it was unreachable already
        keepParked,        // moved off its spot but still out of sight at `at`; `push` while it may be pushed back
        cameBack,          // moved into view at `at`: no longer rolled up
        stays,             // stays rolled up; `title` is the strip's new text when the title changed it
        gone,              // the window no longer exists
        putBackMinimized,  // the window reads as minimized
    };
    Kind kind = Kind::gone;
    bool firstTime = false;
    bool push = false;
    Point at;
    std::optional<std::string> title;

    static Verdict unreachable(bool firstTime) { return {Kind::unreachable, firstTime, false, {}, std::nullopt}; }
    static Verdict keepParked(bool push, Point at) { return {Kind::keepParked, false, push, at, std::nullopt}; }
    static Verdict cameBack(Point at) { return {Kind::cameBack, false, false, at, std::nullopt}; }
    static Verdict stays(std::optional<std::string> title) { return {Kind::stays, false, false, {}, std::move(title)}; }
    static Verdict gone() { return {}; }
    static Verdict putBackMinimized() { return {Kind::putBackMinimized, false, false, {}, std::nullopt}; }

    friend bool operator==(const Verdict&, const Verdict&) = default;
};

// The verdict on a window rolled up by minimizing it into the Dock.
struct DockVerdict {
    enum class Kind {
        stays,        // still minimized; `title` is the strip's new text when it changed
        leave,        // being rolled down: leave it alone
        readsAsGone,  // reads as gone; `isGoneFromDock` decides whether it really is
        unreachable,  // reading failed
        cameOut,      // no longer minimized: it came out of the Dock
    };
    Kind kind = Kind::stays;
    std::optional<std::string> title;

    static DockVerdict stays(std::optional<std::string> title) { return {Kind::stays, std::move(title)}; }
    static DockVerdict leave() { return {Kind::leave, std::nullopt}; }
    static DockVerdict readsAsGone() { return {Kind::readsAsGone, std::nullopt}; }
    static DockVerdict unreachable() { return {Kind::unreachable, std::nullopt}; }
    static DockVerdict cameOut() { return {Kind::cameOut, std::nullopt}; }

    friend bool operator==(const DockVerdict&, const DockVerdict&) = default;
};

// A window whose app has ended is gone, however valid its element still looks.
Probe probe(std::optional<Point> readAt, bool elementInvalid, bool sameAppRunning);

// Gone and unreachable come before minimized, and minimized before the position. A move of at
// most 2 points each way is no move; moves are not judged while they are being ignored.
Verdict judge(const Reading& reading, const Shaded& shaded, bool wasUnreachable, bool ignoringMoves,
              const IsHidden& isHidden);

// Unlike `judge`, a title that could not be read never changes the strip's text here.
DockVerdict judgeInDock(const Reading& reading, bool unshading, const std::string& stripTitle,
                        const std::string& appName);

// The strip's spot, or near the main display's corner when the window would be out of sight there.
Point visibleTarget(Point spot, Size size, const Rect& main, const IsHidden& isHidden);

// At the target within 2 points, or anywhere in view.
bool isPutBack(Point at, Point target, Size size, const IsHidden& isHidden);

// Gone unless its number is known, the window server still lists it and its app still runs.
bool isGoneFromDock(bool numberKnown, bool windowServerHasIt, bool sameAppRunning);

// The point read back after the displays changed, when the window is still out of sight there.
std::optional<Point> parkedAfterDisplays(std::optional<Point> readBack, Size size, const IsHidden& isHidden);

// Whether two points lie within `tolerance` of each other on both axes.
bool isNear(Point a, Point b);

}  // namespace ulv::ShadedWindows
