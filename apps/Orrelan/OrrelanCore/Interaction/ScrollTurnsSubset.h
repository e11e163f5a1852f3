// The scroll travel the interaction record carries, as far as the record needs it: the distance
// gathered and not yet turned. The motion code's full ScrollTurns, which turns that distance into
// turns of the wheel, takes this header's place.
#pragma once

namespace ulv {

struct ScrollTurns {
    static constexpr double stretch = 28;  // points of scrolling a turn
    double soFar = 0;                      // points gathered and not yet turned

    friend bool operator==(const ScrollTurns&, const ScrollTurns&) = default;
};

}  // namespace ulv
