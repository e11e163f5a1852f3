// Bounding the highlight's numbers.
#include "PivveryCore/Rules/Limits.h"

#include <algorithm>
#include <cmath>

namespace ulv::pivvery {

double Limit::clamped(std::optional<double> value) const {
    if (!value || !std::isfinite(*value)) return standard;
    return std::min(std::max(*value, lower), upper);
}

namespace Limits {

double ringThicknessForSize(double width, double size) {
    return std::min(ringThickness.clamped(width), size / 4);
}

}  // namespace Limits

}  // namespace ulv::pivvery
