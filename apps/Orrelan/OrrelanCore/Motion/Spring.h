// The damped spring that carries the wheel's angle to its target, stepped once per display frame.
#pragma once

#include <optional>

namespace ulv {

struct Spring {
    // Slightly under-damped (ratio about 0.81): the wheel overshoots a little and settles.
    static constexpr double usualStiffness = 170;
    static constexpr double usualDamping = 21;
    static constexpr double restDistance = 0.0004;
    static constexpr double restSpeed = 0.002;
    // The longest step one frame takes, so that a stalled display does not fling the wheel.
    static constexpr double longestStep = 0.05;
    static constexpr double firstStep = 1.0 / 60;

    double shown = 0;
    double target = 0;  // setting it is `go`
    double speed = 0;   // change of `shown` per second
    // A changed stiffness or damping lasts for one motion: coming to rest puts the usual ones back.
    double stiffness = usualStiffness;
    double damping = usualDamping;

    explicit Spring(double at = 0) : shown(at), target(at) {}

    bool isAtRest() const;
    void jump(double to);
    // Towards `to` from where it is, with the speed it has.
    void go(double to) { target = to; }
    // Keeping distance shifts the whole motion; otherwise a jump.
    void move(double to, bool keepingDistance);
    // Starts `offset` away from the target, still, and swings back.
    void swing(double from);
    // One frame of `step` seconds; true when `shown` changed, so the wheel must be drawn again.
    bool frame(double step);

    // The step from the previous frame's time to this one's: the first frame of a motion steps
    // 1/60 s; a clock that goes back steps nothing, a long pause at most `longestStep`.
    static double frameTime(std::optional<double> previous, double now);

    friend bool operator==(const Spring&, const Spring&) = default;
};

}  // namespace ulv
