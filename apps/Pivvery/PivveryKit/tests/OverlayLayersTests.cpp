// One screen's highlight and ripple layers, read at chosen moments of a held media clock: the shapes
// the settings give, the share of a mark near the border of two screens, the fades and the growth
// from what is on screen, and ripples that grow, fade and take themselves away.
#include "PivveryKit/Overlay/OverlayLayers.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Layers/LayerTransaction.h"

#include <gtest/gtest.h>

namespace ulv::pivvery {
namespace {

class Layers : public testing::Test {
protected:
    double opacity(double at) const { return std::get<double>(*layers.highlight()->presentedValue("opacity", at)); }
    double scale(const Layer& layer, double at) const {
        return std::get<Transform3D>(*layer.presentedValue("transform", at)).m11;
    }
    double scale(double at) const { return scale(*layers.highlight(), at); }
    const Rect left{0, 0, 960, 1080};
    const Rect right{960, 0, 960, 1080};

    double now = 100;
    std::shared_ptr<void> clock = MediaClock::hold([this] { return now; });
    MemoryStore store;
    Settings settings{store};
    OverlayLayers layers{settings, left};
};

struct ShapeCase {
    const char* what;
    HighlightStyle style;
    double size;
    double thickness;
    double diameter;                   // of the path
    std::optional<double> lineWidth;  // none: filled, no line
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }
};

class Shapes : public Layers, public testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, TheHighlightsPathAndLineFollowTheStyleSizeAndThickness) {
    const ShapeCase& c = GetParam();
    settings.setHighlightStyle(c.style);
    settings.setHighlightSize(c.size);
    settings.setRingThickness(c.thickness);
    layers.applySettings();
    const Layer& h = *layers.highlight();
    EXPECT_EQ(h.model().bounds, Rect(0, 0, c.size, c.size));
    EXPECT_DOUBLE_EQ(h.path().boundingRect().width(), c.diameter);
    EXPECT_DOUBLE_EQ(h.path().boundingRect().center().x(), c.size / 2) << "centred in its bounds";
    ASSERT_EQ(h.stroke().has_value(), c.lineWidth.has_value());
    EXPECT_EQ(h.fill().has_value(), !c.lineWidth.has_value());
    if (c.lineWidth) {
        EXPECT_DOUBLE_EQ(h.stroke()->width, *c.lineWidth);
    }
    EXPECT_DOUBLE_EQ(h.model().opacity, 0) << "a hidden highlight stays at 0";
}

INSTANTIATE_TEST_SUITE_P(Cases, Shapes,
                         testing::Values(ShapeCase{"ring", HighlightStyle::ring, 72, 5, 67, 5},
                                         ShapeCase{"ring thicker than a quarter", HighlightStyle::ring, 72, 24, 54, 18},
                                         ShapeCase{"disc", HighlightStyle::disc, 72, 24, 72, std::nullopt}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(Layers, AMarkNearTheBorderOfTwoScreensShowsOnBothEachAtItsOwnPlace) {
    OverlayLayers other(settings, right);
    layers.applySettings();
    other.applySettings();
    const auto at = [](const OverlayLayers& l) { return l.highlight()->isHidden() ? std::optional<Point>() : l.highlight()->model().position; };
    for (OverlayLayers* l : {&layers, &other}) l->moveHighlight({940, 500});
    EXPECT_EQ(at(layers), (Point{940, 500}));
    EXPECT_EQ(at(other), (Point{-20, 500}));
    for (OverlayLayers* l : {&layers, &other}) l->moveHighlight({920, 500});
    EXPECT_EQ(at(layers), (Point{920, 500}));
    EXPECT_EQ(at(other), std::nullopt) << "40 points away the square misses the right screen";
}

TEST_F(Layers, AHighlightComingUpFromNothingGrowsWhileItFadesIn) {
    settings.setAppearTime(0.2);
    layers.applySettings();
    layers.setHighlightShown(true, false);
    EXPECT_DOUBLE_EQ(opacity(now), 0);
    EXPECT_DOUBLE_EQ(scale(now), 0.6);
    EXPECT_DOUBLE_EQ(opacity(now + 0.2), 0.55);
    EXPECT_DOUBLE_EQ(scale(now + 0.2), 1);
    EXPECT_DOUBLE_EQ(layers.highlight()->model().opacity, 0.55) << "the end is the layer's own";
    const LayerAnimation* fade = layers.highlight()->animation(OverlayLayers::visibility);
    ASSERT_TRUE(fade);
    now += 0.1;
    layers.setHighlightShown(true, false);
    EXPECT_EQ(layers.highlight()->animation(OverlayLayers::visibility)->beginTime, 100) << "asking again restarts nothing";
}

TEST_F(Layers, AFadeReversedHalfwayGoesOnFromWhatShowsWithoutGrowing) {
    settings.setFadeTime(0.4);
    settings.setEasing(Easing::linear);
    layers.applySettings();
    layers.setHighlightShown(true, true);
    EXPECT_DOUBLE_EQ(opacity(now), 0.55) << "at once";
    layers.setHighlightShown(false, false);
    now += 0.2;
    const double halfway = opacity(now);
    EXPECT_NEAR(halfway, 0.275, 1e-9);
    layers.setHighlightShown(true, false);
    EXPECT_DOUBLE_EQ(opacity(now), halfway);
    EXPECT_DOUBLE_EQ(scale(now), 1);
    EXPECT_FALSE(layers.highlight()->animation(OverlayLayers::visibility)->touches("transform"));
}

TEST_F(Layers, AnAppearTimeOfAtMostAMillisecondShowsAtOnce) {
    for (double time : {0.0, 0.0005}) {
        settings.setAppearTime(time);
        layers.applySettings();
        layers.setHighlightShown(false, true);
        layers.setHighlightShown(true, false);
        EXPECT_FALSE(layers.highlight()->animation(OverlayLayers::visibility)) << time;
        EXPECT_DOUBLE_EQ(opacity(now), 0.55) << time;
    }
}

TEST_F(Layers, RipplesAreSizedForTheHighlightGrowFadeAndTakeThemselvesAway) {
    for (const auto& [size, diameter] : std::vector<std::pair<double, double>>{{24, 60}, {48, 60}, {72, 90}, {240, 300}})
        EXPECT_DOUBLE_EQ(OverlayLayers::rippleDiameter(size), diameter) << size;
    layers.applySettings();
    layers.ripple(Colour{1, 0, 0}, {2000, 500});
    EXPECT_EQ(layers.root()->sublayers().size(), 1u) << "none for a click on another screen";

    layers.ripple(Colour{1, 0, 0}, {300, 500});
    now += 0.2;
    layers.ripple(Colour{0, 0, 1}, {310, 500});
    ASSERT_EQ(layers.root()->sublayers().size(), 3u);
    const Layer& first = *layers.root()->sublayers()[1];
    const Layer& second = *layers.root()->sublayers()[2];
    EXPECT_EQ(first.model().bounds, Rect(0, 0, 90, 90));
    layers.setScale(2);
    for (const LayerRef& l : layers.root()->sublayers()) EXPECT_DOUBLE_EQ(l->contentsScale(), 2) << "in flight too";
    EXPECT_DOUBLE_EQ(layers.root()->contentsScale(), 2);
    EXPECT_EQ(first.stroke()->colour, QColor(255, 0, 0));
    EXPECT_NEAR(first.fill()->alphaF(), 0.18, 0.01);
    EXPECT_DOUBLE_EQ(scale(second, now), 0.25);
    EXPECT_DOUBLE_EQ(std::get<double>(*second.presentedValue("opacity", now)), 1);

    now += 0.3;  // the first has played its 0.45 s, the second has not
    layers.root()->prune(now);
    ASSERT_EQ(layers.root()->sublayers().size(), 2u);
    EXPECT_EQ(layers.root()->sublayers()[1].get(), &second) << "each takes only itself away";
    now += 0.2;
    layers.root()->prune(now);
    EXPECT_EQ(layers.root()->sublayers().size(), 1u);
    EXPECT_EQ(layers.root()->sublayers()[0], layers.highlight());
}

}  // namespace
}  // namespace ulv::pivvery
