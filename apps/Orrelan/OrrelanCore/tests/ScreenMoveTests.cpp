// Where a window lands when the wheel brings it onto a screen or centres it on one.
#include "OrrelanCore/Motion/ScreenMove.h"
#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace ulv {
namespace {

const Rect left(0, 0, 1440, 900);
const Rect right(1440, 0, 1920, 1080);

struct Move {
    const char* name;
    Rect target;
    Rect bounds;
    std::vector<Rect> screens;
    std::optional<Rect> landed;
    friend void PrintTo(const Move& m, std::ostream* os) { *os << m.name; }
};

class ScreenMoveOnto : public testing::TestWithParam<Move> {};

TEST_P(ScreenMoveOnto, keepsThePlaceOnTheScreenInsideTheTarget) {
    const Move& m = GetParam();
    EXPECT_EQ(ScreenMove::onto(m.target, m.bounds, m.screens), m.landed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenMoveOnto,
    testing::Values(
        Move{"AlreadyMostlyOnTheTarget", right, Rect(1400, 100, 600, 400), {left, right}, std::nullopt},
        Move{"KeepsItsOffsetFromTheCorner", right, Rect(100, 50, 600, 400), {left, right},
             Rect(1540, 50, 600, 400)},
        Move{"OnNoListedScreenComesFortyIn", right, Rect(-5000, -5000, 600, 400), {left, right},
             Rect(1480, 40, 600, 400)},
        Move{"NoScreensListed", left, Rect(3000, 3000, 600, 400), {}, Rect(40, 40, 600, 400)},
        Move{"LargerThanTheTargetShrinksToIt", left, Rect(1500, 10, 2500, 1200), {left, right},
             Rect(0, 0, 1440, 900)},
        Move{"PushedBackInsideTheFarEdge", left, Rect(3000, 900, 600, 400), {left, right},
             Rect(840, 500, 600, 400)},
        Move{"EqualOverlapsTakeTheFirstListed", Rect(0, 2000, 1000, 1000), Rect(900, 100, 200, 200),
             {Rect(0, 0, 1000, 1000), Rect(1000, 0, 1000, 1000)}, Rect(800, 2100, 200, 200)},
        Move{"RoundsHalvesAwayFromZero", Rect(-100, 0, 1000, 1000), Rect(-1999.5, 0.5, 100, 100),
             {Rect(-2000, 0, 1000, 1000)}, Rect(-100, 1, 100, 100)}),
    [](const testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

TEST(ScreenMove, middleCentresAtWholePoints) {
    EXPECT_EQ(ScreenMove::middle(left, {600, 401}), Rect(420, 250, 600, 401));
    EXPECT_EQ(ScreenMove::middle(Rect(0, 0, 101, 100), {50, 50}), Rect(26, 25, 50, 50));
    EXPECT_EQ(ScreenMove::middle(Rect(-102, 0, 101, 100), {50, 50}), Rect(-77, 25, 50, 50));
    // Larger than the screen: the screen's own rectangle.
    EXPECT_EQ(ScreenMove::middle(right, {4000, 3000}), right);
    EXPECT_EQ(ScreenMove::middle(Rect(0.4, 0.6, 100, 100), {500, 500}), Rect(0, 1, 100, 100));
}

}  // namespace
}  // namespace ulv
