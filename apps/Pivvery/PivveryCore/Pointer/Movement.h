// Where the pointer was last seen and when it last moved, and whether an app holds it (the mouse
// moves but the pointer stays). Positions are global, lower-left origin, y up, in points; times are
// seconds on the controller's clock.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <functional>
#include <optional>
#include <vector>

namespace ulv::pivvery {

// A plain value, driven only by its operations.
class Movement {
public:
    // Mouse movements in a row that leave the pointer in place, after which it counts as held.
    static constexpr int heldAfter = 3;
    // Added to the fading time before the controller looks again, so that the look finds it faded.
    static constexpr double lookMargin = 0.02;

    // What the movement rules need of the settings.
    struct Options {
        bool highlightOn = true;
        bool hideWhenStill = true;
        double idleDelay = 2.5;  // seconds
        // The highlight fades while the pointer rests.
        bool fades() const { return highlightOn && hideWhenStill; }
        friend bool operator==(const Options&, const Options&) = default;
    };

    // Nothing seen yet; the pointer counts as moved at `now`.
    explicit Movement(double now) : lastMoved_(now) {}

    const std::optional<Point>& pointer() const { return pointer_; }
    double lastMoved() const { return lastMoved_; }
    bool isHeld() const { return isHeld_; }

    // Records a pointer sample; true when the pointer moved to a new place. A mouse movement that
    // leaves the pointer where it was counts towards holding only away from a screen edge (where
    // the pointer stops against the edge); `atEdge` is asked only then, and an empty one answers
    // false.
    bool seen(Point at, double now, bool mouseMoved = false, const std::function<bool()>& atEdge = {});

    // Whether the point lies at a side of the first listed screen whose closed frame holds it: less
    // than 1 point from its left or bottom side, or 1 point or less from its right or top side. A
    // point on no screen counts as at an edge.
    static bool isAtEdge(Point point, const std::vector<Rect>& screens);

    // Places the pointer and stamps it as moved now; at a new place it no longer counts as held.
    void show(Point at, double now);
    // Places the pointer, leaving the time and the held state alone.
    void place(Point at) { pointer_ = at; }

    // Shown while the pointer has been still for at most the delay, or always when it does not fade.
    bool highlightShown(double now, const Options& options) const;
    // When the controller should look again to fade the highlight; none when it does not fade.
    std::optional<double> fadeLook(const Options& options) const;

    friend bool operator==(const Movement&, const Movement&) = default;

private:
    std::optional<Point> pointer_;
    double lastMoved_ = 0;
    bool isHeld_ = false;
    int movesWithoutThePointer_ = 0;
};

namespace IdleFade {

// Resting once still for longer than the delay; exactly the delay is not yet resting.
inline bool isResting(double stillFor, double delay) { return stillFor > delay; }

}  // namespace IdleFade

}  // namespace ulv::pivvery
