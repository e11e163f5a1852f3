// The box's rectangle, when it is usable, and where a window that kept its size goes.
#include "ZentrelCore/Box/Box.h"

#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

namespace ulv::zentrel {
namespace {

const Rect screen(0, 25, 1440, 875);

TEST(Box, TheRectangleIsHeldInTheUsableAreaAndRoundedToWholePoints) {
    struct Row {
        const char* name;
        Point anchor, pointer;
        Rect box;
    };
    const Row table[] = {
        {"the worked example", {100, 100}, {50.4, 300.6}, Rect(50, 100, 50, 201)},
        {"a pointer below the area", {100, 100}, {300, 2000}, Rect(100, 100, 200, 800)},
        {"a pointer left of and above the area", {200, 300}, {-40, 3}, Rect(0, 25, 200, 275)},
        {"halves away from zero", {10.5, 30.5}, {20.5, 40.5}, Rect(11, 31, 10, 10)},
        {"anchor and pointer at one point", {700, 500}, {700, 500}, Rect(700, 500, 0, 0)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Box::rect(row.anchor, row.pointer, screen), row.box);
        EXPECT_EQ(Box::rect(row.pointer, row.anchor, screen), row.box);
    }
}

TEST(Box, UsableFromTheLeastSize) {
    EXPECT_FALSE(Box::isUsable(Rect(0, 0, 159, 300)));
    EXPECT_FALSE(Box::isUsable(Rect(0, 0, 300, 99.5)));
    EXPECT_TRUE(Box::isUsable(Rect(0, 0, 160, 100)));
    EXPECT_TRUE(Box::isUsable(Rect(40, 40, 800, 600)));
}

TEST(Box, AWindowThatKeptItsSizeStaysInTheUsableArea) {
    struct Row {
        const char* name;
        Size window;
        Rect box;
        Point origin;
    };
    const Row table[] = {
        {"the worked example", {500, 400}, Rect(1300, 700, 200, 150), {940, 500}},
        {"fits where the box is", {300, 200}, Rect(100, 100, 400, 300), {100, 100}},
        {"wider than the area", {2000, 300}, Rect(600, 200, 300, 200), {0, 200}},
        {"taller than the area", {300, 1200}, Rect(600, 200, 300, 200), {600, 25}},
        {"rounded", {300.4, 200.2}, Rect(100.6, 100.4, 400, 300), {101, 100}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Box::origin(row.window, row.box, screen), row.origin);
    }
}

}  // namespace
}  // namespace ulv::zentrel
