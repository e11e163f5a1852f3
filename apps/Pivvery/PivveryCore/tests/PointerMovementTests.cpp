// Following the pointer: held pointers, screen edges, resting and fading, clicks, the screens a mark
// reaches and what must be watched.
#include "PivveryCore/Pointer/Clicks.h"
#include "PivveryCore/Pointer/Movement.h"
#include "PivveryCore/Pointer/ScreenShare.h"
#include "PivveryCore/Pointer/Watching.h"
#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ulv::pivvery {
namespace {

const Movement::Options fading{true, true, 2.5};
const std::vector<Rect> oneScreen{Rect(0, 0, 1440, 900)};

// A mouse movement that leaves the pointer at `p`, with the edge test asked of the one screen.
bool movedInPlace(Movement& m, Point p, double now) {
    return m.seen(p, now, true, [&] { return Movement::isAtEdge(p, oneScreen); });
}

TEST(Movement, ANewOneShowsTheFadingHighlightUntilTheDelayAfterItsCreation) {
    const Movement m(100);
    EXPECT_EQ(m.pointer(), std::nullopt);
    EXPECT_FALSE(m.isHeld());
    EXPECT_TRUE(m.highlightShown(100, fading));
    EXPECT_TRUE(m.highlightShown(102.5, fading));
    EXPECT_FALSE(m.highlightShown(102.51, fading));
}

TEST(Movement, ThePointerIsHeldOnTheThirdMouseMovementThatLeavesItInPlace) {
    Movement m(0);
    const Point p{500, 400};
    EXPECT_TRUE(m.seen(p, 1));
    EXPECT_FALSE(movedInPlace(m, p, 2));
    EXPECT_FALSE(movedInPlace(m, p, 3));
    EXPECT_FALSE(m.isHeld()) << "two movements do not hold it";
    EXPECT_FALSE(movedInPlace(m, p, 4));
    EXPECT_TRUE(m.isHeld()) << "the third does";
    EXPECT_FALSE(movedInPlace(m, p, 5));
    EXPECT_TRUE(m.isHeld()) << "a fourth keeps it held";
    EXPECT_EQ(m.lastMoved(), 1) << "movements in place are no moves";

    EXPECT_TRUE(m.seen({501, 400}, 6));
    EXPECT_FALSE(m.isHeld());
    EXPECT_EQ(m.lastMoved(), 6);
    // The count went back to 0: two movements in place at the new point do not hold it again.
    EXPECT_FALSE(movedInPlace(m, {501, 400}, 7));
    EXPECT_FALSE(movedInPlace(m, {501, 400}, 8));
    EXPECT_FALSE(m.isHeld());
}

TEST(Movement, MovementsAgainstAScreenSideNeverCountAndTheSidesAreNotAlike) {
    struct Case { const char* name; Point p; bool counts; };
    const Case cases[] = {
        {"on the left side", {0, 400}, false},
        {"just inside the left side", {0.99, 400}, false},
        {"1 point from the left side", {1, 400}, true},
        {"on the bottom side", {500, 0}, false},
        {"1 point from the bottom side", {500, 1}, true},
        {"1 point from the right side", {1439, 400}, false},
        {"just over 1 point from the right side", {1438.99, 400}, true},
        {"1 point from the top side", {500, 899}, false},
        {"just over 1 point from the top side", {500, 898.99}, true},
        {"on no screen", {2000, 400}, false},
    };
    for (const auto& c : cases) {
        Movement m(0);
        m.seen(c.p, 1);
        for (int i = 0; i < 3; ++i) movedInPlace(m, c.p, 2 + i);
        EXPECT_EQ(m.isHeld(), c.counts) << c.name;
    }
}

TEST(Movement, TheFirstScreenThatHoldsThePointDecidesAndNoScreenIsAnEdge) {
    const Rect left(0, 0, 1440, 900);
    const Rect right(1440, 0, 1920, 1080);
    // On the shared border the left screen, listed first, holds it: its right side.
    EXPECT_TRUE(Movement::isAtEdge({1440, 500}, {left, right}));
    EXPECT_FALSE(Movement::isAtEdge({1442, 500}, {left, right}));
    // Listed the other way, the right screen holds the border point on its left side.
    EXPECT_TRUE(Movement::isAtEdge({1440, 500}, {right, left}));
    EXPECT_TRUE(Movement::isAtEdge({500, 500}, {}));
    EXPECT_TRUE(Movement::isAtEdge({500, -5}, {left, right}));
}

TEST(Movement, TheEdgeIsAskedOnlyWhenItsAnswerMatters) {
    Movement m(0);
    int asked = 0;
    auto edge = [&] { ++asked; return false; };
    m.seen({10, 10}, 1, true, edge);
    EXPECT_EQ(asked, 0) << "a new place";
    m.seen({10, 10}, 2, false, edge);
    EXPECT_EQ(asked, 0) << "no mouse movement";
    m.seen({10, 10}, 3, true, edge);
    EXPECT_EQ(asked, 1);
}

TEST(Movement, ASampleWithoutMouseMovementInPlaceChangesNothing) {
    Movement m(0);
    EXPECT_TRUE(m.seen({10, 10}, 1)) << "a new point is a move even without the mouse";
    movedInPlace(m, {10, 10}, 2);
    const Movement before = m;
    EXPECT_FALSE(m.seen({10, 10}, 3));
    EXPECT_EQ(m, before);
    EXPECT_TRUE(m.seen({20, 10}, 4, false));
}

TEST(Movement, ShowingInPlaceKeepsTheHeldStateButRenewsTheTime) {
    Movement m(0);
    const Point p{500, 400};
    m.seen(p, 1);
    for (int i = 0; i < 3; ++i) movedInPlace(m, p, 2 + i);
    ASSERT_TRUE(m.isHeld());
    m.show(p, 10);
    EXPECT_TRUE(m.isHeld());
    EXPECT_EQ(m.lastMoved(), 10);
    m.show({600, 400}, 11);
    EXPECT_FALSE(m.isHeld());
    EXPECT_EQ(m.pointer(), (Point{600, 400}));
    // The count started again too.
    movedInPlace(m, {600, 400}, 12);
    movedInPlace(m, {600, 400}, 13);
    EXPECT_FALSE(m.isHeld());
}

TEST(Movement, PlacingMovesOnlyThePoint) {
    Movement m(5);
    m.place({1, 2});
    EXPECT_EQ(m.pointer(), (Point{1, 2}));
    EXPECT_EQ(m.lastMoved(), 5);
    m.seen({3, 3}, 6);
    for (int i = 0; i < 3; ++i) movedInPlace(m, {3, 3}, 7 + i);
    m.place({700, 700});
    EXPECT_TRUE(m.isHeld());
    EXPECT_EQ(m.lastMoved(), 6);
}

TEST(Movement, ShownUntilTheDelayHasPassedAndLookedAtJustAfter) {
    Movement m(0);
    m.show({10, 10}, 100);
    EXPECT_TRUE(m.highlightShown(102.5, fading));
    EXPECT_FALSE(m.highlightShown(102.51, fading));
    ASSERT_TRUE(m.fadeLook(fading));
    EXPECT_DOUBLE_EQ(*m.fadeLook(fading), 102.52);
    EXPECT_FALSE(m.highlightShown(*m.fadeLook(fading), fading)) << "the look finds it faded";
}

TEST(Movement, WithoutFadingTheHighlightFollowsItsSwitchAndNoLookIsNeeded) {
    Movement m(100);
    const Movement::Options off{false, true, 2.5};
    EXPECT_FALSE(m.highlightShown(100, off));
    EXPECT_EQ(m.fadeLook(off), std::nullopt);
    const Movement::Options still{true, false, 2.5};
    EXPECT_TRUE(m.highlightShown(1e9, still));
    EXPECT_EQ(m.fadeLook(still), std::nullopt);
    EXPECT_FALSE((Movement::Options{false, false, 2.5}.fades()));
}

TEST(IdleFade, ExactlyTheDelayIsNotYetResting) {
    EXPECT_FALSE(IdleFade::isResting(2.5, 2.5));
    EXPECT_TRUE(IdleFade::isResting(2.5000001, 2.5));
    EXPECT_FALSE(IdleFade::isResting(0, 0.2));
}

TEST(Clicks, AHeldPointerShowsNothingAndOtherwiseTheClicksSwitchDecides) {
    for (bool left : {true, false})
        for (bool clicksOn : {true, false}) EXPECT_EQ(Clicks::shown(left, clicksOn, true), ClickShown::nothing());
    EXPECT_EQ(Clicks::shown(true, true, false), ClickShown::highlightAndRipple(true));
    EXPECT_EQ(Clicks::shown(false, true, false), ClickShown::highlightAndRipple(false));
    EXPECT_NE(ClickShown::highlightAndRipple(true), ClickShown::highlightAndRipple(false));
    EXPECT_EQ(Clicks::shown(true, false, false), ClickShown::highlight());
    EXPECT_EQ(Clicks::shown(false, false, false), ClickShown::highlight());
}

TEST(ScreenShare, AMarkIsDrawnOnEveryScreenItsSquareOverlaps) {
    const Rect screen(1440, 0, 1920, 1080);
    struct Case { const char* name; Point centre; double diameter; std::optional<Point> local; };
    const Case cases[] = {
        {"30 to the left reaches 6 in", {1410, 500}, 72, Point{-30, 500}},
        {"36 to the left only touches the side", {1404, 500}, 72, std::nullopt},
        {"inside", {1500, 200}, 72, Point{60, 200}},
        {"36 above the top only touches it", {2000, 1116}, 72, std::nullopt},
        {"35 above the top reaches in", {2000, 1115}, 72, Point{560, 1115}},
        {"36 past the right side only touches it", {3396, 10}, 72, std::nullopt},
        {"below the bottom", {2000, -40}, 72, std::nullopt},
        {"a wide ripple reaches further", {1400, 500}, 90, Point{-40, 500}},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenShare::local(c.centre, c.diameter, screen), c.local) << c.name;
}

TEST(ScreenShare, NearTheBorderOfTwoScreensTheHighlightShowsOnBoth) {
    const Rect left(0, 0, 1440, 900);
    const Rect right(1440, 0, 1920, 1080);
    EXPECT_EQ(ScreenShare::local({1420, 300}, 72, left), (Point{1420, 300}));
    EXPECT_EQ(ScreenShare::local({1420, 300}, 72, right), (Point{-20, 300}));
    EXPECT_EQ(ScreenShare::local({1400, 300}, 72, right), std::nullopt);
}

TEST(Watching, OverlaysOnlyWhileTheAppIsOnAndShowsSomething) {
    EXPECT_FALSE(Watching::draws(false, true, true));
    EXPECT_FALSE(Watching::draws(true, false, false));
    EXPECT_TRUE(Watching::draws(true, true, false));
    EXPECT_TRUE(Watching::draws(true, false, true));
    EXPECT_TRUE(Watching::followsMoves(true));
    EXPECT_FALSE(Watching::followsMoves(false));
}

}  // namespace
}  // namespace ulv::pivvery
