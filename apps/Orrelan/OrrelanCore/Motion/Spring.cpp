// The spring's motion: two half steps of semi-implicit Euler a frame, snapping once within the rest band.
#include "OrrelanCore/Motion/Spring.h"

#include <algorithm>
#include <cmath>

namespace ulv {

bool Spring::isAtRest() const {
    return std::abs(shown - target) <= restDistance && std::abs(speed) <= restSpeed;
}

void Spring::jump(double to) {
    shown = to;
    target = to;
    speed = 0;
}

void Spring::move(double to, bool keepingDistance) {
    if (keepingDistance) {
        shown = to + (shown - target);
        target = to;
    } else {
        jump(to);
    }
}

void Spring::swing(double from) {
    shown = target + from;
    speed = 0;
}

bool Spring::frame(double step) {
    if (isAtRest()) {
        stiffness = usualStiffness;
        damping = usualDamping;
        if (shown == target) return false;
        shown = target;
        speed = 0;
        return true;
    }
    double x = shown;
    double v = speed;
    for (int half = 0; half < 2; ++half) {
        v += step * (-stiffness * (x - target) - damping * v) * 0.5;
        x += step * v * 0.5;
    }
    shown = x;
    speed = v;
    return true;
}

double Spring::frameTime(std::optional<double> previous, double now) {
    if (!previous) return firstStep;
    const double step = now - *previous;
    // Also catches a NaN time, which would otherwise poison the spring for good.
    if (!(step > 0)) return 0;
    return std::min(step, longestStep);
}

}  // namespace ulv
