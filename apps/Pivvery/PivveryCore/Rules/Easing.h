// The four curves the highlight fades along: stored words, titles and the points of each curve.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ulv::pivvery {

enum class Easing { linear, easeIn, easeOut, easeInOut };

inline constexpr std::array<Easing, 4> allEasings{Easing::linear, Easing::easeIn, Easing::easeOut, Easing::easeInOut};

// The two inner points of a cubic Bezier timing curve from (0, 0) to (1, 1).
struct ControlPoints {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;
    friend bool operator==(const ControlPoints&, const ControlPoints&) = default;
};

// "linear", "easeIn", "easeOut", "easeInOut": the stored words.
std::string_view rawValue(Easing easing);
// Exact, case-sensitive match only.
std::optional<Easing> easingFromRaw(std::string_view raw);
// "Steady", "Start Slow", "End Slow", "Slow at Both Ends".
std::string_view title(Easing easing);
// The curves start and end flat in time only: y1 is always 0 and y2 always 1.
ControlPoints controlPoints(Easing easing);

}  // namespace ulv::pivvery
