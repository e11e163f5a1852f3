// Values already read become elements, points and sizes only when they are of that kind and sane.
#include "CommonKit/Desktop/AXRead.h"

#include <gtest/gtest.h>

#include <limits>

namespace ulv {
namespace {

const AXUIElement someWindow = AXUIElement::window(42, 0x400001);
constexpr double inf = std::numeric_limits<double>::infinity();

struct Case {
    const char* what;
    AXObject value;
    std::optional<Point> point;
    std::optional<Size> size;
    std::optional<AXUIElement> element;
};

TEST(AXReadOfAValue, convertsOnlyTheRightKindWithinSaneBounds) {
    const Case cases[] = {
        {"a point", AXValue::point({10, -20}), Point{10, -20}, std::nullopt, std::nullopt},
        {"a size", AXValue::size({300, 200}), std::nullopt, Size{300, 200}, std::nullopt},
        {"a point far out", AXValue::point({2'000'000, 0}), std::nullopt, std::nullopt, std::nullopt},
        {"a point at the limit", AXValue::point({-1'000'000, 1'000'000}), Point{-1'000'000, 1'000'000}, std::nullopt,
         std::nullopt},
        {"an endless point", AXValue::point({inf, 0}), std::nullopt, std::nullopt, std::nullopt},
        {"a negative width", AXValue::size({-1, 200}), std::nullopt, std::nullopt, std::nullopt},
        {"an empty size", AXValue::size({0, 0}), std::nullopt, Size{0, 0}, std::nullopt},
        {"a rectangle", AXValue::rect({1, 2, 3, 4}), std::nullopt, std::nullopt, std::nullopt},
        {"an error", AXValue::error(AXError::noValue), std::nullopt, std::nullopt, std::nullopt},
        {"a text", AXObject("AXWindow"), std::nullopt, std::nullopt, std::nullopt},
        {"a number", AXObject(std::int64_t{5}), std::nullopt, std::nullopt, std::nullopt},
        {"an element", AXObject(someWindow), std::nullopt, std::nullopt, someWindow},
        {"a list of one element", AXObject(AXObject::List{someWindow}), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AXRead::point(c.value), c.point) << c.what;
        EXPECT_EQ(AXRead::size(c.value), c.size) << c.what;
        EXPECT_EQ(AXRead::element(c.value), c.element) << c.what;
    }
}

TEST(AXElements, areEqualForTheSameThingWhateverTheirTimeOut) {
    AXUIElement a = AXUIElement::window(42, 7);
    AXUIElement b = AXUIElement::window(42, 7);
    b.setMessagingTimeout(0.25f);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, AXUIElement::window(43, 7));
    EXPECT_NE(a, a.button(AXUIElement::Kind::closeButton));
    EXPECT_NE(AXUIElement::application(42), AXUIElement::window(42, 0));
    EXPECT_EQ(b.button(AXUIElement::Kind::closeButton).messagingTimeout(), 0.25f) << "a button answers as its window";
}

}  // namespace
}  // namespace ulv
