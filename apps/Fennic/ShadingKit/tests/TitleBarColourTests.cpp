// The title-bar colour of a window's capture: the band clear of the buttons, its most common
// colour, the narrow band of narrow windows, and nothing for a transparent band.
#include "ShadingKit/Tint/TitleBarColour.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ulv {
namespace {

using Capture::Image;

Image filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    Image image{width, height, {}};
    image.rgba.reserve(static_cast<std::size_t>(width * height * 4));
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
    return image;
}

void paint(Image& image, int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = image.rgba.data() + 4 * (static_cast<std::size_t>(y) * image.width + x);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
}

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::optional<Rgb> rgbOf(const std::optional<QColor>& c) {
    if (!c) return std::nullopt;
    return Rgb{c->red(), c->green(), c->blue()};
}

TEST(TitleBarColour, aFlatBarGivesItsColourExactly) {
    EXPECT_EQ(rgbOf(TitleBarColour::colour(filled(600, 28, 200, 200, 200), 28)), (Rgb{200, 200, 200}));
}

TEST(TitleBarColour, textOnTheBarIsTheSmallerGroup) {
    Image bar = filled(600, 28, 236, 236, 236);
    for (int x = 200; x < 400; x += 4) paint(bar, x, 8, x + 2, 18, 30, 30, 30);
    EXPECT_EQ(rgbOf(TitleBarColour::colour(bar, 28)), (Rgb{236, 236, 236}));
}

TEST(TitleBarColour, nearShadesShareAGroupAndKeepTheirAverage) {
    Image bar = filled(600, 28, 100, 100, 100);
    paint(bar, 0, 0, 600, 14, 102, 102, 102);
    auto c = TitleBarColour::colour(bar, 28);
    ASSERT_TRUE(c);
    EXPECT_GT(c->redF() * 255, 100.0);
    EXPECT_LT(c->redF() * 255, 102.0);
}

TEST(TitleBarColour, theButtonsAtTheLeftAndTheEdgesAreLeftOut) {
    // Everything outside the band is red: the buttons' 80 points, the right 10, the top 3 and
    // what lies below 24.
    Image bar = filled(600, 40, 255, 0, 0);
    paint(bar, 80, 3, 590, 24, 20, 90, 160);
    EXPECT_EQ(rgbOf(TitleBarColour::colour(bar, 40)), (Rgb{20, 90, 160}));
}

TEST(TitleBarColour, aNarrowWindowTakesItsMiddleEightyPercent) {
    const Capture::Area band = TitleBarColour::band(100, 28, 28);
    EXPECT_EQ(band, (Capture::Area{10, 3, 80, 21}));
    Image bar = filled(100, 28, 255, 0, 0);
    paint(bar, 10, 3, 90, 24, 40, 40, 40);
    EXPECT_EQ(rgbOf(TitleBarColour::colour(bar, 28)), (Rgb{40, 40, 40}));
}

TEST(TitleBarColour, theBandIsInPointsOfTheWindow) {
    // Two pixels a point: everything doubles.
    EXPECT_EQ(TitleBarColour::band(1200, 56, 28), (Capture::Area{160, 6, 1020, 42}));
    EXPECT_EQ(TitleBarColour::band(600, 28, 28), (Capture::Area{80, 3, 510, 21}));
}

TEST(TitleBarColour, aTransparentOrMissingBandGivesNone) {
    EXPECT_FALSE(TitleBarColour::colour(filled(600, 28, 200, 200, 200, 0), 28));
    EXPECT_FALSE(TitleBarColour::colour(filled(600, 28, 200, 200, 200, 200), 28)) << "alpha must be above 200";
    EXPECT_FALSE(TitleBarColour::colour(filled(600, 2, 200, 200, 200), 2)) << "the band starts below the image";
    EXPECT_TRUE(TitleBarColour::colour(filled(600, 28, 200, 200, 200, 201), 28));
}

}  // namespace
}  // namespace ulv
