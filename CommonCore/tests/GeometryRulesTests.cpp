// Window geometry rules: cascading clear of title bars, flipping, parking off screen, out of
// sight, and refusing absurd values.
#include "CommonCore/Geometry/Cascade.h"
#include "CommonCore/Geometry/Flip.h"
#include "CommonCore/Geometry/OffScreen.h"
#include "CommonCore/Geometry/SaneGeometry.h"
#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ulv {

namespace {

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

const Rect window(100, 100, 400, 300);

struct Placing {
    const char* name;
    Rect frame;
    std::vector<Rect> avoiding;
    std::optional<Rect> within;
    int limit;
    Point origin;
    friend void PrintTo(const Placing& c, std::ostream* os) { *os << c.name; }
};

class CascadePlace : public testing::TestWithParam<Placing> {};

TEST_P(CascadePlace, GivesTheFirstOriginThatLeavesTitleBarsVisible) {
    const Placing& c = GetParam();
    EXPECT_EQ(Cascade::place(c.frame, c.avoiding, c.within, c.limit), c.origin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CascadePlace,
    testing::Values(
        Placing{"OneStepClearsTheSameFrame", window, {window}, std::nullopt, 8, {126, 126}},
        Placing{"StaysWhenTheStepPassesTheRightEdge", window, {window}, Rect(0, 0, 510, 500), 8, {100, 100}},
        Placing{"StaysWhenTheStepPassesTheLowerEdge", window, {window}, Rect(0, 0, 1000, 420), 8, {100, 100}},
        Placing{"MayEndExactlyOnTheEdges", window, {window}, Rect(0, 0, 526, 526), 8, {126, 126}},
        Placing{"OnlyRightAndLowerEdgesCount", window, {window}, Rect(300, 300, 1000, 1000), 8, {126, 126}},
        Placing{"NothingToAvoidKeepsTheOrigin", window, {}, std::nullopt, 8, {100, 100}},
        Placing{"StepsPastAStack", window, {window, Rect(126, 126, 400, 300), Rect(152, 152, 400, 300)}, std::nullopt, 8,
                {178, 178}},
        Placing{"LimitZeroKeepsTheOrigin", window, {window}, std::nullopt, 0, {100, 100}},
        Placing{"LastMoveIsNotTestedAgain", window, {window, Rect(126, 126, 400, 300)}, std::nullopt, 1, {126, 126}},
        Placing{"StopsAtTheLimit", window, {window, Rect(126, 126, 400, 300), Rect(152, 152, 400, 300)}, std::nullopt, 2,
                {152, 152}}),
    caseName<Placing>);

struct Covering {
    const char* name;
    Rect frame;
    Rect other;
    bool hides;
    friend void PrintTo(const Covering& c, std::ostream* os) { *os << c.name; }
};

class CascadeHides : public testing::TestWithParam<Covering> {};

TEST_P(CascadeHides, IsTrueWhenMostOfTheTitleBarIsCovered) {
    const Covering& c = GetParam();
    EXPECT_EQ(Cascade::hides(c.frame, c.other), c.hides);
}

const Rect square(0, 0, 100, 100);

INSTANTIATE_TEST_SUITE_P(
    Cases, CascadeHides,
    testing::Values(Covering{"SameFrame", square, square, true},
                    Covering{"SixtyPercentCovered", Rect(40, 0, 60, 28), square, true},
                    Covering{"FiftyNinePercentCovered", Rect(41, 0, 59, 28), square, false},
                    Covering{"ShortWindowHasAShortTitleBar", Rect(0, 0, 100, 6), Rect(0, 0, 100, 10), true},
                    Covering{"ShortTitleBarHalfCovered", Rect(0, 5, 100, 5), Rect(0, 0, 100, 10), false},
                    Covering{"CoveringOnlyTheBody", Rect(0, 28, 100, 72), square, false},
                    Covering{"TouchingEdges", Rect(100, 0, 100, 28), square, false},
                    Covering{"Apart", Rect(500, 500, 100, 100), square, false},
                    Covering{"NoWidthNoTitleBar", Rect(0, 0, 100, 100), Rect(0, 0, 0, 100), false},
                    Covering{"NoHeightNoTitleBar", Rect(0, 0, 100, 100), Rect(0, 0, 100, 0), false}),
    caseName<Covering>);

struct Flipping {
    const char* name;
    Rect topLeft;
    double mainHeight;
    Rect cocoa;
    friend void PrintTo(const Flipping& c, std::ostream* os) { *os << c.name; }
};

class FlipRect : public testing::TestWithParam<Flipping> {};

TEST_P(FlipRect, TurnsTopLeftIntoBottomLeftAndBack) {
    const Flipping& c = GetParam();
    EXPECT_EQ(Flip::cocoa(c.topLeft, c.mainHeight), c.cocoa);
    EXPECT_EQ(Flip::topLeft(c.cocoa, c.mainHeight), c.topLeft.standardized());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlipRect,
    testing::Values(Flipping{"OnTheMainDisplay", Rect(10, 20, 100, 50), 900, Rect(10, 830, 100, 50)},
                    Flipping{"AboveTheMainDisplay", Rect(0, -300, 200, 100), 900, Rect(0, 1100, 200, 100)},
                    Flipping{"NegativeSizeComesOutStandardized", Rect(110, 70, -100, -50), 900, Rect(10, 830, 100, 50)}),
    caseName<Flipping>);

TEST(FlipPoint, MirrorsAboutTheMainHeightAndIsItsOwnInverse) {
    EXPECT_EQ(Flip::cocoa(Point{10, 20}, 900), (Point{10, 880}));
    EXPECT_EQ(Flip::topLeft(Point{10, 880}, 900), (Point{10, 20}));
}

struct Parking {
    const char* name;
    Size size;
    Point near;
    std::vector<Rect> displays;
    double showing;
    Point spot;
    friend void PrintTo(const Parking& c, std::ostream* os) { *os << c.name; }
};

class OffScreenSpot : public testing::TestWithParam<Parking> {};

TEST_P(OffScreenSpot, LeavesASliverOnOneDisplayOnly) {
    const Parking& c = GetParam();
    EXPECT_EQ(OffScreen::spot(c.size, c.near, c.displays, c.showing), c.spot);
}

const Rect left(0, 0, 800, 600);
const Rect right(800, 0, 800, 600);
const Size parked{300, 200};

INSTANTIATE_TEST_SUITE_P(
    Cases, OffScreenSpot,
    testing::Values(
        Parking{"OneDisplayBottomRight", parked, {400, 300}, {left}, OffScreen::fennicShowing, {796, 599}},
        Parking{"BoardsShowOnePoint", parked, {400, 300}, {left}, OffScreen::gorrishShowing, {799, 599}},
        Parking{"NeighbourOnTheRightGivesBottomLeft", parked, {400, 300}, {left, right}, 4, {-296, 599}},
        Parking{"DisplayHoldingTheNearPointComesFirst", parked, {1200, 300}, {left, right}, 4, {1596, 599}},
        Parking{"NoDisplayHoldsThePointListOrderStands", parked, {5000, 5000}, {right, left}, 4, {1596, 599}},
        Parking{"BothCornersBlockedTriesTheNextDisplay", parked, {400, 300},
                {left, right, Rect(-800, 0, 800, 600)}, 4, {1596, 599}},
        Parking{"MirroredCopyDoesNotCount", parked, {400, 300}, {left, left}, 4, {796, 599}},
        Parking{"NoSpotFreeGivesTheFirstBottomRight", parked, {400, 300}, {left, Rect(1, 1, 800, 599)}, 4, {796, 599}},
        Parking{"NoSpotFreeFirstIsTheOneHoldingThePoint", parked, {800.5, 300}, {left, Rect(1, 1, 800, 599)}, 4,
                {797, 599}},
        Parking{"NoDisplaysGivesTheNearPoint", parked, {400, 300}, {}, 4, {400, 300}}),
    caseName<Parking>);

struct Sighting {
    const char* name;
    Rect rect;
    std::vector<Rect> displays;
    bool outOfSight;
    friend void PrintTo(const Sighting& c, std::ostream* os) { *os << c.name; }
};

class OffScreenIsOutOfSight : public testing::TestWithParam<Sighting> {};

TEST_P(OffScreenIsOutOfSight, NeedsEnoughOnOneDisplay) {
    const Sighting& c = GetParam();
    EXPECT_EQ(OffScreen::isOutOfSight(c.rect, c.displays), c.outOfSight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OffScreenIsOutOfSight,
    testing::Values(
        Sighting{"SmallShowing31By31", Rect(0, 0, 60, 60), {Rect(29, 29, 800, 600)}, false},
        Sighting{"SmallShowing30By31", Rect(0, 0, 60, 60), {Rect(30, 29, 800, 600)}, true},
        Sighting{"SmallShowing31By30", Rect(0, 0, 60, 60), {Rect(29, 30, 800, 600)}, true},
        Sighting{"LargeShowing50By50", Rect(0, 0, 400, 400), {Rect(350, 350, 800, 600)}, true},
        Sighting{"LargeShowing51By51", Rect(0, 0, 400, 400), {Rect(349, 349, 800, 600)}, false},
        Sighting{"WhollyOnADisplay", Rect(100, 100, 400, 300), {left}, false},
        Sighting{"ParkedWithFourPointsShowing", Rect(796, 599, 300, 200), {left}, true},
        Sighting{"SplitAcrossTwoDisplaysTooLittleOnEach", Rect(770, 0, 60, 60), {left, right}, true},
        Sighting{"OnTheSecondDisplay", Rect(1000, 100, 300, 200), {left, right}, false},
        Sighting{"NoDisplays", Rect(0, 0, 100, 100), {}, true}),
    caseName<Sighting>);

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

struct SanePoint {
    const char* name;
    Point point;
    bool kept;
    friend void PrintTo(const SanePoint& c, std::ostream* os) { *os << c.name; }
};

class SaneGeometryPoint : public testing::TestWithParam<SanePoint> {};

TEST_P(SaneGeometryPoint, RefusesAbsurdCoordinates) {
    const SanePoint& c = GetParam();
    const std::optional<Point> sane = SaneGeometry::point(c.point);
    ASSERT_EQ(sane.has_value(), c.kept);
    if (sane) {
        EXPECT_EQ(*sane, c.point);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaneGeometryPoint,
                         testing::Values(SanePoint{"AtTheNegativeLimit", {-1'000'000, 5}, true},
                                         SanePoint{"AtThePositiveLimit", {0, 1'000'000}, true},
                                         SanePoint{"BeyondTheLimit", {1'000'001, 0}, false},
                                         SanePoint{"BeyondTheNegativeLimit", {0, -1'000'000.5}, false},
                                         SanePoint{"Infinite", {infinity, 0}, false},
                                         SanePoint{"NotANumber", {0, notANumber}, false}),
                         caseName<SanePoint>);

struct SaneSize {
    const char* name;
    Size size;
    bool kept;
    friend void PrintTo(const SaneSize& c, std::ostream* os) { *os << c.name; }
};

class SaneGeometrySize : public testing::TestWithParam<SaneSize> {};

TEST_P(SaneGeometrySize, RefusesNegativeAndAbsurdSizes) {
    const SaneSize& c = GetParam();
    const std::optional<Size> sane = SaneGeometry::size(c.size);
    ASSERT_EQ(sane.has_value(), c.kept);
    if (sane) {
        EXPECT_EQ(*sane, c.size);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaneGeometrySize,
                         testing::Values(SaneSize{"ZeroByTheLimit", {0, 1'000'000}, true},
                                         SaneSize{"NegativeWidth", {-1, 10}, false},
                                         SaneSize{"BeyondTheLimit", {10, 1'000'001}, false},
                                         SaneSize{"Infinite", {infinity, 10}, false},
                                         SaneSize{"NotANumber", {10, notANumber}, false}),
                         caseName<SaneSize>);

TEST(RectInset, ShrinksOrGrowsEachSideAndReadsTheRectangleStandardized) {
    EXPECT_EQ(Rect(10, 20, 100, 50).insetBy(-2, -2), Rect(8, 18, 104, 54));
    EXPECT_EQ(Rect(10, 20, 100, 50).insetBy(5, 10), Rect(15, 30, 90, 30));
    EXPECT_EQ(Rect(110, 70, -100, -50).insetBy(-2, -2), Rect(8, 18, 104, 54));
    EXPECT_TRUE(Rect(10, 20, 100, 50).insetBy(-2, -2).contains(Point{8, 18}));
    EXPECT_FALSE(Rect(10, 20, 100, 50).insetBy(-2, -2).contains(Point{7.5, 18}));
}

}  // namespace
}  // namespace ulv
