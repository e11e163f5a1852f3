// The easing curves as tables, by the case's position.
#include "PivveryCore/Rules/Easing.h"

#include <cstddef>

namespace ulv::pivvery {

namespace {

constexpr std::array<std::string_view, 4> raws{"linear", "easeIn", "easeOut", "easeInOut"};
constexpr std::array<std::string_view, 4> titles{"Steady", "Start Slow", "End Slow", "Slow at Both Ends"};
constexpr std::array<double, 4> x1s{0, 0.42, 0, 0.42};
constexpr std::array<double, 4> x2s{1, 1, 0.58, 0.58};

std::size_t position(Easing easing) { return static_cast<std::size_t>(easing); }

}  // namespace

std::string_view rawValue(Easing easing) { return raws[position(easing)]; }

std::optional<Easing> easingFromRaw(std::string_view raw) {
    for (Easing easing : allEasings)
        if (rawValue(easing) == raw) return easing;
    return std::nullopt;
}

std::string_view title(Easing easing) { return titles[position(easing)]; }

ControlPoints controlPoints(Easing easing) { return {x1s[position(easing)], 0, x2s[position(easing)], 1}; }

}  // namespace ulv::pivvery
