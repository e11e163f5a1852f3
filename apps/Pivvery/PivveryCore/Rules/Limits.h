// The range and standard value of every adjustable number of the highlight, and the ring's width
// as drawn for a size.
#pragma once

#include <optional>

namespace ulv::pivvery {

struct Limit {
    double lower = 0;
    double upper = 0;
    // Taken when no value is given or the one given is not a finite number.
    double standard = 0;

    // Raised to `lower`, then lowered to `upper`.
    double clamped(std::optional<double> value) const;

    friend bool operator==(const Limit&, const Limit&) = default;
};

namespace Limits {

inline constexpr Limit highlightSize{24, 240, 72};       // points, the highlight's diameter
inline constexpr Limit highlightOpacity{0.1, 1, 0.55};   // while shown
inline constexpr Limit ringThickness{1, 24, 5};          // points, the ring style's line
inline constexpr Limit appearTime{0, 1.5, 0.15};         // seconds of fading in
inline constexpr Limit fadeTime{0, 3, 0.4};              // seconds of fading out
inline constexpr Limit idleDelay{0.2, 10, 2.5};          // seconds the pointer rests before the fade

// The line width drawn for a ring of that size: the width within its limit, but never more than a
// quarter of the size, so that the line covers at most half the radius. The size is taken as given.
double ringThicknessForSize(double width, double size);

}  // namespace Limits

}  // namespace ulv::pivvery
