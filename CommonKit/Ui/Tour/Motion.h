// The motion of the tour's cards, badges and rings: a damped spring and keyframed values, each a
// function of time so that an animation only asks for the value at its current moment.
#pragma once

#include <vector>

namespace ulv::Motion {

// A spring of unit mass pulled from `from` to `to`, starting at rest.
struct Spring {
    double from = 0;
    double to = 1;
    double damping = 10;
    double stiffness = 100;

    double value(double seconds) const;
    // How long until the spring stays within a thousandth of its travel of the end.
    double settlingDuration() const;
};

// Keyframes: `values` at `times` (shares of the duration, rising from 0 to 1); between two frames
// the value moves linearly, or eased in and out when `easeEachSegment`. Before the first time the
// first value holds, after the last the last.
struct Keyframes {
    std::vector<double> values;
    std::vector<double> times;  // empty: evenly spaced
    bool easeEachSegment = false;

    double value(double share) const;
};

// The ease-in-ease-out curve over 0 to 1.
double easeInOut(double share);

}  // namespace ulv::Motion
