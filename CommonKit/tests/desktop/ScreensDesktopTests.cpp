// Displays, the main display's height and the pointer read as the X server has them, also with
// the screen split into two monitors.
#include "CommonKit/Desktop/Screens.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::runUntil;

TEST(ScreensOfOneDisplay, readTheWholeScreenAsTheMainDisplay) {
    EXPECT_EQ(Screens::displayBounds(), std::vector<Rect>{Rect(0, 0, 1920, 1080)});
    EXPECT_EQ(Screens::mainDisplayHeight(), 1080);
    auto main = Screens::screen(Point{10, 10});
    ASSERT_TRUE(main);
    EXPECT_EQ(main->frame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(Screens::usableArea(*main), Rect(0, 0, 1920, 1080));

    const Rect window(100, 50, 400, 300);
    EXPECT_EQ(Screens::cocoa(window), Rect(100, 730, 400, 300));
    EXPECT_EQ(Screens::topLeft(Screens::cocoa(window)), window);
    EXPECT_EQ(Screens::cocoa(Point{100, 50}), (Point{100, 1030}));
}

TEST(ScreensPointer, readsWhereThePointerWasMoved) {
    for (Point p : {Point{0, 0}, Point{300, 400}, Point{1919, 1079}, Point{960, 540}}) {
        ASSERT_TRUE(test::XTools::movePointer(int(p.x), int(p.y)));
        EXPECT_TRUE(runUntil([&] { return Screens::pointer() == p; })) << p.x << "," << p.y;
    }
}

// The left half as one monitor, the right half's upper part as the primary one.
class ScreensOfTwoMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        test::XTools::deleteMonitor("left");  // left from an earlier test on the same display
        test::XTools::deleteMonitor("right");
        ASSERT_TRUE(test::XTools::setMonitor("left", "960/254x1080/286+0+0", "screen"));
        ASSERT_TRUE(test::XTools::setMonitor("*right", "960/254x540/143+960+0", "none"));
        ASSERT_TRUE(runUntil([] { return Screens::displayBounds().size() == 2; }));
    }
    void TearDown() override {
        test::XTools::deleteMonitor("right");
        test::XTools::deleteMonitor("left");
    }
};

TEST_F(ScreensOfTwoMonitors, listTheMainDisplayFirstAndFlipAboutItsHeight) {
    EXPECT_EQ(Screens::displayBounds(), (std::vector<Rect>{Rect(960, 0, 960, 540), Rect(0, 0, 960, 1080)}));
    EXPECT_EQ(Screens::mainDisplayHeight(), 540);
    EXPECT_EQ(Screens::cocoa(Rect(0, 0, 960, 1080)), Rect(0, -540, 960, 1080));

    ASSERT_TRUE(test::XTools::movePointer(1500, 200));
    ASSERT_TRUE(runUntil([] { return Screens::pointer() == Point{1500, 200}; }));
    EXPECT_EQ(Screens::cocoa(*Screens::pointer()), (Point{1500, 340}));
}

TEST_F(ScreensOfTwoMonitors, screenContainingAPointIsTheMonitorUnderItElseTheMain) {
    const Rect right(960, 0, 960, 540);  // bottom-left coordinates about the main display
    const Rect left(0, -540, 960, 1080);
    // The left and top edges of a frame hold, the right and bottom ones do not; (960, 0) lies on
    // edges of both that hold in neither, so the main screen answers.
    struct Case {
        Point cocoa;
        Rect frame;
    };
    for (Case c : {Case{{1000, 300}, right}, Case{{100, -300}, left}, Case{{959, 540}, left},
                   Case{{960, 0}, right}, Case{{5000, 5000}, right}, Case{{-1, 0}, right}}) {
        auto s = Screens::screen(c.cocoa);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->frame, c.frame) << c.cocoa.x << "," << c.cocoa.y;
    }
    auto s = Screens::screen(Point{100, -300});
    ASSERT_TRUE(s);
    EXPECT_EQ(Screens::usableArea(*s), Rect(0, 0, 960, 1080));
}

}  // namespace
}  // namespace ulv
