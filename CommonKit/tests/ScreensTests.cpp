// Where a point lies in a screen frame of bottom-left coordinates.
#include "CommonKit/Desktop/Screens.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

TEST(ScreenFrameHolds, theLeftAndTopEdgesButNotTheRightAndBottomOnes) {
    const Rect frame(0, 0, 100, 50);
    const std::pair<Point, bool> cases[] = {
        {{0, 50}, true},     // top-left corner
        {{99.5, 0.5}, true}, {{50, 25}, true},
        {{100, 25}, false},  // right edge
        {{50, 0}, false},    // bottom edge
        {{-0.1, 25}, false}, {{50, 50.1}, false},
    };
    for (const auto& [p, holds] : cases) EXPECT_EQ(Screens::mouseInRect(p, frame), holds) << p.x << "," << p.y;
}

}  // namespace
}  // namespace ulv
