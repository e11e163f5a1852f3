// Scroll-wheel and trackpad travel turned into whole turns of the wheel.
#pragma once

#include <vector>

namespace ulv {

class ScrollTurns {
public:
    static constexpr double stretch = 28;  // points of travel a turn

    // The turns `distance` completes, each +1 or -1 (scrolling down turns back), gathering the rest
    // towards the next. A distance that is not a finite number is dropped: it would never be used up.
    std::vector<int> scrolled(double distance);

    double soFar() const { return soFar_; }

    friend bool operator==(const ScrollTurns&, const ScrollTurns&) = default;

private:
    double soFar_ = 0;
};

}  // namespace ulv
