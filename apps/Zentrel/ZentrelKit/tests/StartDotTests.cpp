// The start dot's throb as its layer presents it at chosen moments of the media clock: how far it
// swells, how it eases, and that it comes back the way it went.
#include "ZentrelKit/Veil/StartDot.h"

#include "CommonKit/Layers/Layer.h"
#include "CommonKit/Layers/LayerTransaction.h"

#include <gtest/gtest.h>

#include <memory>

namespace ulv::zentrel {
namespace {

class Throb : public ::testing::Test {
protected:
    double clock = 50;
    std::shared_ptr<void> held = MediaClock::hold([this] { return clock; });
    LayerRef dot = Layer::make();

    void SetUp() override { dot->addAnimation(StartDot::throb(), "throb"); }

    // The dot's scale `after` seconds into the throb.
    double scale(double after) const {
        const Transform3D t = std::get<Transform3D>(*dot->presentedValue("transform", clock + after));
        EXPECT_DOUBLE_EQ(t.m11, t.m22) << "the dot scales evenly";
        return t.m11;
    }
};

TEST_F(Throb, TheDotSwellsIn045sEasedEachWayAndShrinksBackAlongTheSameCurveForEver) {
    const LayerAnimation& a = *dot->animation("throb");
    EXPECT_DOUBLE_EQ(a.duration, 0.45);
    EXPECT_EQ(a.timing, TimingCurve::easeInOut());
    EXPECT_TRUE(a.autoreverses);

    EXPECT_NEAR(scale(0), 0.8, 1e-9);
    EXPECT_NEAR(scale(0.225), 1.075, 1e-6);  // halfway, where an even ease meets the straight line
    EXPECT_NEAR(scale(0.45), 1.35, 1e-9);
    EXPECT_NEAR(scale(0.675), 1.075, 1e-6);
    EXPECT_NEAR(scale(0.9), 0.8, 1e-9);
    // Slow from each end: a quarter of the way in it has covered well under a quarter of the swell,
    // three quarters in well over three.
    EXPECT_LT(scale(0.1125), 0.9);
    EXPECT_GT(scale(0.3375), 1.25);
    // The way back mirrors the way out.
    for (double x : {0.05, 0.1125, 0.3})
        EXPECT_NEAR(scale(0.45 + x), scale(0.45 - x), 1e-9) << x;
    // And it never ends of itself.
    dot->prune(clock + 1e5);
    ASSERT_NE(dot->animation("throb"), nullptr);
    EXPECT_NEAR(scale(1000 * 0.9), 0.8, 1e-6);
    EXPECT_NEAR(scale(1000 * 0.9 + 0.45), 1.35, 1e-6);
}

}  // namespace
}  // namespace ulv::zentrel
