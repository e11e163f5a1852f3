// Scroll travel gathered into whole turns of the wheel, 28 points a turn.
#include "OrrelanCore/Motion/ScrollTurns.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ulv {
namespace {

TEST(ScrollTurns, gathersTravelIntoTurnsAgainstTheScrollDirection) {
    struct Step { double distance; std::vector<int> turns; double left; };
    struct Case { const char* name; std::vector<Step> steps; };
    for (const Case& c : {Case{"lessThanATurn", {{27.9, {}, 27.9}}},
                          Case{"oneTurnBackExactly", {{-28, {+1}, 0}}},
                          Case{"twoTurnsForward", {{56, {-1, -1}, 0}}},
                          Case{"restCarriesOver", {{30, {-1}, 2}, {-60, {+1, +1}, -2}}},
                          Case{"smallStepsAddUp", {{14, {}, 14}, {14, {-1}, 0}}}}) {
        ScrollTurns s;
        for (const Step& step : c.steps) {
            EXPECT_EQ(s.scrolled(step.distance), step.turns) << c.name;
            EXPECT_NEAR(s.soFar(), step.left, 1e-12) << c.name;
        }
    }
}

TEST(ScrollTurns, distanceThatIsNoNumberIsDropped) {
    ScrollTurns s;
    s.scrolled(10);
    for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(s.scrolled(bad).empty());
        EXPECT_EQ(s.soFar(), 10);
    }
    EXPECT_EQ(s.scrolled(18), std::vector<int>{-1});
}

}  // namespace
}  // namespace ulv
