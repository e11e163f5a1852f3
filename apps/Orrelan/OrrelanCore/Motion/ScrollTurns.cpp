// Gathering scroll travel a turn at a time.
#include "OrrelanCore/Motion/ScrollTurns.h"

#include <cmath>

namespace ulv {

std::vector<int> ScrollTurns::scrolled(double distance) {
    std::vector<int> turns;
    if (!std::isfinite(distance)) return turns;
    soFar_ += distance;
    while (std::abs(soFar_) >= stretch) {
        if (soFar_ < 0) {
            turns.push_back(+1);
            soFar_ += stretch;
        } else {
            turns.push_back(-1);
            soFar_ -= stretch;
        }
    }
    return turns;
}

}  // namespace ulv
