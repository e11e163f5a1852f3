// The wheel's layouts on a 1440 × 900 screen: arcs, far sides, whole rings and the row; card sizes;
// the derived lifts, tilts and caption; and scenes that leave the ring without places.
#include "OrrelanCore/Layout/WheelLayout.h"
#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>

namespace ulv {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double tolerance = 0.005;
constexpr Size laptop{1440, 900};

WheelLayout layoutOf(int count, Size screen = laptop, const Scene& scene = Scene::standard()) {
    std::optional<WheelLayout> layout = WheelLayout::make(screen, count, scene);
    EXPECT_TRUE(layout.has_value()) << count;
    return layout.value_or(*WheelLayout::make(screen, 0));
}

struct Shape {
    const char* name;
    int count;
    bool usesRow;
    bool isWholeWheel;
    bool hasFarSide;
    double step;
    double cardHeight;
    double widest;
    double radius;
    double lift;
    double lean;
    double captionY;
    friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
};

class WheelLayoutShape : public testing::TestWithParam<Shape> {};

TEST_P(WheelLayoutShape, followsTheWindowCount) {
    const Shape& s = GetParam();
    const WheelLayout l = layoutOf(s.count);
    EXPECT_EQ(l.count(), s.count);
    EXPECT_EQ(l.usesRow(), s.usesRow);
    EXPECT_EQ(l.isWholeWheel(), s.isWholeWheel);
    EXPECT_EQ(l.hasFarSide(), s.hasFarSide);
    EXPECT_NEAR(l.step(), s.step, 1e-12);
    EXPECT_NEAR(l.cardHeight(), s.cardHeight, 1e-9);
    EXPECT_NEAR(l.widest(), s.widest, 1e-9);
    EXPECT_NEAR(l.radius(), s.radius, tolerance);
    EXPECT_EQ(l.lift(), s.lift);
    EXPECT_EQ(l.lean(), s.lean);
    EXPECT_EQ(l.captionFrame(), Rect(0, s.captionY, 1440, 56));
}

INSTANTIATE_TEST_SUITE_P(
    OnALaptopScreen, WheelLayoutShape,
    testing::Values(
        Shape{"NoWindowIsAnOpenArc", 0, false, false, false, 0.74, 450, 662.4, 956.38, 24, 0.16, 18},
        Shape{"OneWindowIsAnOpenArc", 1, false, false, false, 0.74, 450, 662.4, 956.38, 24, 0.16, 18},
        Shape{"TwoWindows", 2, false, false, false, 0.74, 450, 662.4, 956.38, 24, 0.16, 18},
        Shape{"ThreeWindowsReachNoFarSide", 3, false, false, false, 0.74, 450, 662.4, 956.38, 24, 0.16, 18},
        Shape{"FourWindowsReachTheFarSide", 4, false, false, true, 2 * pi / 7, 342, 547.2, 636.31, -70, 0.36, 18},
        Shape{"FiveWindows", 5, false, false, true, 2 * pi / 7, 342, 547.2, 636.31, -70, 0.36, 18},
        Shape{"SixWindowsAreStillAnArc", 6, false, false, true, 2 * pi / 7, 342, 547.2, 636.31, -70, 0.36, 18},
        Shape{"SevenWindowsCloseTheRingAtTheSameStep", 7, false, true, true, 2 * pi / 7, 342, 547.2, 636.31, -70,
              0.36, 18},
        Shape{"NineWindowsFillTheRing", 9, false, true, true, 2 * pi / 9, 342, 547.2, 841.92, -70, 0.36, 18},
        Shape{"TenWindowsUseTheRowAtTheSameStep", 10, true, true, true, 2 * pi / 9, 342, 547.2, 841.92, -6, 0.36,
              82},
        Shape{"TwelveWindows", 12, true, true, true, 2 * pi / 9, 342, 547.2, 841.92, -6, 0.36, 82}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

TEST(WheelLayout, frontCardOfAFarSideIsLargerAndRaisedToKeepItsLowerEdge) {
    const WheelLayout five = layoutOf(5);
    EXPECT_EQ(five.frontScale(), 1.135);
    EXPECT_NEAR(five.frontRaise(), 23.115, 1e-9);
    const WheelLayout two = layoutOf(2);
    EXPECT_EQ(two.frontScale(), 1.07);
    EXPECT_EQ(two.frontRaise(), 0);
}

TEST(WheelLayout, aVeryWideScreenBoundsTheWidestCardByItsHeight) {
    const WheelLayout l = layoutOf(2, Size{5000, 900});
    EXPECT_NEAR(l.widest(), 1.6 * 450, 1e-9);
}

TEST(WheelLayout, leastRadiusDecidesOnlyForLargeSteps) {
    Scene wide;
    wide.arcStep = 2.0;
    const WheelLayout l = layoutOf(1, laptop, wide);
    EXPECT_NEAR(l.radius(), 0.95 * 662.4, 1e-9);
    // With the standard scene's steps the touching radius is always the larger.
    for (int count = 0; count <= 12; ++count) {
        const WheelLayout standard = layoutOf(count);
        EXPECT_GT(standard.radius(), 0.95 * standard.widest()) << count;
    }
}

TEST(WheelLayout, placesAndTheTurnThatBringsOneToTheFront) {
    const WheelLayout l = layoutOf(5);
    EXPECT_EQ(l.angle(0), 0);
    EXPECT_NEAR(l.angle(2), 4 * pi / 7, 1e-12);
    EXPECT_NEAR(l.angle(-1), -2 * pi / 7, 1e-12);
    EXPECT_EQ(l.wheelAngle(0), 0);
    EXPECT_NEAR(l.wheelAngle(3), -6 * pi / 7, 1e-12);
}

TEST(WheelLayout, centresAndTilt) {
    const WheelLayout l = layoutOf(5);
    EXPECT_EQ(l.middle(), (Point{720, 450}));
    EXPECT_EQ(l.tiltPosition(), (Point{720, 380}));
    EXPECT_EQ(l.tilt(), Transform3D::rotation(0.36, 1, 0, 0));
    EXPECT_EQ(layoutOf(2).tiltPosition(), (Point{720, 474}));
}

struct Sizing {
    const char* name;
    Size window;
    Size card;
    friend void PrintTo(const Sizing& s, std::ostream* os) { *os << s.name; }
};

class WheelLayoutCardSize : public testing::TestWithParam<Sizing> {};

TEST_P(WheelLayoutCardSize, keepsTheWindowsShapeInsideTheBox) {
    const Size card = layoutOf(5).cardSize(GetParam().window);
    EXPECT_NEAR(card.width, GetParam().card.width, 1e-9);
    EXPECT_NEAR(card.height, GetParam().card.height, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    OfHeight342AndWidest547, WheelLayoutCardSize,
    testing::Values(Sizing{"Landscape", {1200, 800}, {513, 342}},
                    Sizing{"VeryWideIsBoundByTheWidest", {3000, 500}, {547.2, 91.2}},
                    Sizing{"TallIsNeverNarrowerThanSixTenths", {400, 1000}, {205.2, 342}},
                    Sizing{"HeightZeroCountsAsOne", {300, 0}, {547.2, 547.2 / 300}},
                    Sizing{"HeightOneCountsAsOne", {300, 1}, {547.2, 547.2 / 300}},
                    Sizing{"WidthZeroIsTheNarrowestFullHeightCard", {0, 800}, {205.2, 342}}),
    [](const testing::TestParamInfo<Sizing>& info) { return std::string(info.param.name); });

TEST(WheelLayout, sceneWithoutPlacesOnItsRingIsRefused) {
    Scene noneHeld;
    noneHeld.held = 0;
    Scene closedFromNone;
    closedFromNone.wholeWheelFrom = 0;
    for (int count : {0, 1, 12}) {
        EXPECT_FALSE(WheelLayout::make(laptop, count, noneHeld).has_value()) << count;
        EXPECT_FALSE(WheelLayout::make(laptop, count, closedFromNone).has_value()) << count;
    }
    Scene oneHeld;
    oneHeld.held = 1;
    const std::optional<WheelLayout> row = WheelLayout::make(laptop, 3, oneHeld);
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(row->usesRow());
    EXPECT_NEAR(row->step(), 2 * pi, 1e-12);
}

TEST(Scene, standardStepsLiftsAndTransforms) {
    const Scene& s = Scene::standard();
    EXPECT_EQ(s, Scene());
    EXPECT_EQ(&s, &Scene::standard());
    EXPECT_EQ(s.arcStepFor(3), 0.74);
    EXPECT_EQ(s.arcStepFor(4), 2 * pi / 7);
    EXPECT_EQ(s.liftFor(true), -6);
    EXPECT_EQ(s.liftFor(true, false), -6);
    EXPECT_EQ(s.liftFor(false), -70);
    EXPECT_EQ(s.liftFor(false, false), 24);
    EXPECT_EQ(s.perspective().m34, -1.0 / 1500);
    EXPECT_EQ(Scene::axis(636).m43, -636);
    // A card at angle a on the ring, turned by the wheel's b, stands at angle a + b.
    const double a = 0.4, b = -1.1, r = 600;
    const Transformed turned = Scene::wheel(b).apply(std::sin(a) * r, 0, std::cos(a) * r);
    EXPECT_NEAR(turned.x, std::sin(a + b) * r, 1e-9);
    EXPECT_NEAR(turned.z, std::cos(a + b) * r, 1e-9);
    const Transformed leaned = Scene::tilt(0.36).apply(0, 0, 100);
    EXPECT_NEAR(leaned.y, -100 * std::sin(0.36), 1e-9);
}

}  // namespace
}  // namespace ulv
