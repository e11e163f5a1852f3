// The pixel sizes asked of window pictures for their cards.
#include "OrrelanCore/Pictures/PictureSize.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ulv {
namespace {

struct Asking {
    const char* name;
    Size card;
    Size window;
    double scale;
    Size asked;
    friend void PrintTo(const Asking& c, std::ostream* os) { *os << c.name; }
};

class PictureSizeAsked : public testing::TestWithParam<Asking> {};

TEST_P(PictureSizeAsked, oversamplesTheCardButNeverPassesTheWindow) {
    const Asking& c = GetParam();
    const Size asked = PictureSize::asked(c.card, c.window, c.scale);
    EXPECT_NEAR(asked.width, c.asked.width, 1e-9);
    EXPECT_NEAR(asked.height, c.asked.height, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureSizeAsked,
    testing::Values(Asking{"LargeWindow", {200, 120}, {1000, 800}, 2, {480, 288}},
                    Asking{"WindowLowerThanTheAskKeepsTheCardsShape", {200, 120}, {300, 100}, 2, {333, 200}},
                    Asking{"WindowSizeNotGivenIsNotFloored", {200, 120}, {0, 0}, 2, {480, 288}},
                    Asking{"OddScaleIsNotFlooredWithoutAWindow", {201, 121}, {0, 500}, 1, {241.2, 145.2}},
                    Asking{"OddScaleIsFlooredWithAWindow", {201, 121}, {5000, 5000}, 1, {241, 145}}),
    [](const testing::TestParamInfo<Asking>& info) { return std::string(info.param.name); });

TEST(PictureSize, fillsTheCardFromItsFlooredPixelSizeOn) {
    const Size card{200.7, 120.2};
    EXPECT_TRUE(PictureSize::fillsCard(401, 240, card, 2));
    EXPECT_FALSE(PictureSize::fillsCard(400, 240, card, 2));
    EXPECT_FALSE(PictureSize::fillsCard(401, 239, card, 2));
    EXPECT_TRUE(PictureSize::fillsCard(1000, 1000, card, 2));
}

}  // namespace
}  // namespace ulv
