// The wheel's spring: its first step, overshoot and snap to rest, the moves that set it going, the
// stiffness that lasts one motion, and the frame step taken from display frame times.
#include "OrrelanCore/Motion/Spring.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace ulv {
namespace {

constexpr double sixtieth = 1.0 / 60;

TEST(Spring, madeAtAValueIsAtRestAndStaysUnchanged) {
    Spring s(5);
    EXPECT_TRUE(s.isAtRest());
    EXPECT_FALSE(s.frame(sixtieth));
    EXPECT_EQ(s, Spring(5));
    EXPECT_EQ(Spring().shown, 0);
    EXPECT_EQ(Spring().stiffness, 170);
    EXPECT_EQ(Spring().damping, 21);
}

TEST(Spring, goesToOneOvershootingALittleAndSnapsOnTheFortyEighthFrame) {
    Spring s;
    s.go(1);
    EXPECT_EQ(s.shown, 0);
    ASSERT_TRUE(s.frame(sixtieth));
    EXPECT_NEAR(s.shown, 0.0332, 0.00005);
    EXPECT_NEAR(s.speed, 2.5687, 0.00005);
    double peak = s.shown;
    int frames = 1;
    while (s.frame(sixtieth)) {
        ++frames;
        peak = std::max(peak, s.shown);
        ASSERT_LT(frames, 200);
    }
    EXPECT_NEAR(peak, 1.0071, 0.00005);
    // Snapped on frame 48; frame 49 is the first that changes nothing.
    EXPECT_EQ(frames, 48);
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(s.speed, 0);
    EXPECT_FALSE(s.frame(sixtieth));
}

TEST(Spring, withinTheRestBandIsSnappedToTheTarget) {
    Spring s(1);
    s.shown = 1.0003;
    s.speed = -0.0015;
    EXPECT_TRUE(s.frame(sixtieth));
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(s.speed, 0);
    EXPECT_FALSE(s.frame(sixtieth));
    // Both bounds of the band are inclusive.
    Spring edge(0);
    edge.shown = Spring::restDistance;
    edge.speed = Spring::restSpeed;
    EXPECT_TRUE(edge.isAtRest());
    edge.speed = 0.0021;
    EXPECT_FALSE(edge.isAtRest());
}

TEST(Spring, changedStiffnessLastsOneMotion) {
    Spring s;
    s.stiffness = 400;
    s.damping = 30;
    s.go(1);
    while (s.frame(sixtieth)) {
    }
    EXPECT_EQ(s.stiffness, 170);
    EXPECT_EQ(s.damping, 21);
}

TEST(Spring, jumpsAndMovesWithoutKeepingDistanceComeToRest) {
    Spring jumped;
    jumped.go(3);
    jumped.frame(sixtieth);
    jumped.jump(7);
    EXPECT_EQ(jumped, Spring(7));

    Spring moved;
    moved.go(3);
    moved.frame(sixtieth);
    moved.move(7, false);
    EXPECT_EQ(moved, Spring(7));
    EXPECT_FALSE(moved.frame(sixtieth));
}

TEST(Spring, moveKeepingDistanceShiftsTheWholeMotion) {
    Spring s(3);
    s.shown = 2;
    s.speed = 0.8;
    s.move(10, true);
    EXPECT_EQ(s.shown, 9);
    EXPECT_EQ(s.target, 10);
    EXPECT_EQ(s.speed, 0.8);
}

TEST(Spring, swingStartsStillAwayFromTheTarget) {
    Spring s(2);
    s.speed = 1;
    s.swing(-1.3);
    EXPECT_EQ(s.shown, 0.7);
    EXPECT_EQ(s.target, 2);
    EXPECT_EQ(s.speed, 0);
    EXPECT_TRUE(s.frame(sixtieth));
    EXPECT_GT(s.shown, 0.7);
}

TEST(Spring, frameTimeIsBoundedBothWays) {
    struct Case { const char* name; std::optional<double> previous; double now; double step; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{"first frame", std::nullopt, 12, 0.016666666666666666},
                         Case{"long pause", 10, 10.2, 0.05}, Case{"short frame", 0, 0.01, 0.01},
                         Case{"exactly the cap", 0, 0.05, 0.05}, Case{"clock went back", 10, 9.5, 0},
                         Case{"same time", 10, 10, 0}, Case{"unreadable time", 10, nan, 0}})
        EXPECT_EQ(Spring::frameTime(c.previous, c.now), c.step) << c.name;
}

TEST(Spring, clockGoingBackLeavesTheSpringWhereItIs) {
    Spring s;
    s.go(1);
    s.frame(sixtieth);
    const Spring before = s;
    s.frame(Spring::frameTime(5.0, 4.0));
    EXPECT_EQ(s.shown, before.shown);
    EXPECT_EQ(s.speed, before.speed);
}

}  // namespace
}  // namespace ulv
