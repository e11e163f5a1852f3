// The spring's closed form and keyframe interpolation.
#include "CommonKit/Ui/Tour/Motion.h"

#include <algorithm>
#include <cmath>

namespace ulv::Motion {

namespace {

constexpr double settledShare = 0.001;

}  // namespace

double Spring::value(double t) const {
    if (t <= 0) return from;
    const double x0 = from - to;
    const double w0 = std::sqrt(std::max(stiffness, 1e-9));
    const double zeta = damping / (2 * w0);
    double x;
    if (zeta < 1) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        x = std::exp(-zeta * w0 * t) * (x0 * std::cos(wd * t) + (zeta * w0 * x0 / wd) * std::sin(wd * t));
    } else if (zeta == 1) {
        x = std::exp(-w0 * t) * (x0 + w0 * x0 * t);
    } else {
        const double s = std::sqrt(zeta * zeta - 1);
        const double r1 = -w0 * (zeta - s);
        const double r2 = -w0 * (zeta + s);
        const double c2 = (r1 * x0) / (r1 - r2);
        const double c1 = x0 - c2;
        x = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return to + x;
}

double Spring::settlingDuration() const {
    const double w0 = std::sqrt(std::max(stiffness, 1e-9));
    const double zeta = damping / (2 * w0);
    // The envelope of the motion falls by e^(-decay t).
    const double decay = zeta < 1 ? zeta * w0 : w0 * (zeta - std::sqrt(zeta * zeta - 1));
    if (!(decay > 0)) return 0;
    return std::log(1 / settledShare) / decay;
}

double easeInOut(double s) {
    s = std::clamp(s, 0.0, 1.0);
    return s * s * (3 - 2 * s);
}

double Keyframes::value(double share) const {
    if (values.empty()) return 0;
    if (values.size() == 1) return values.front();
    std::vector<double> at = times;
    if (at.size() != values.size()) {
        at.clear();
        for (std::size_t i = 0; i < values.size(); ++i) at.push_back(static_cast<double>(i) / static_cast<double>(values.size() - 1));
    }
    if (share <= at.front()) return values.front();
    if (share >= at.back()) return values.back();
    std::size_t i = 1;
    while (i < at.size() && share > at[i]) ++i;
    const double span = at[i] - at[i - 1];
    double local = span > 0 ? (share - at[i - 1]) / span : 1;
    if (easeEachSegment) local = easeInOut(local);
    return values[i - 1] + (values[i] - values[i - 1]) * local;
}

}  // namespace ulv::Motion
