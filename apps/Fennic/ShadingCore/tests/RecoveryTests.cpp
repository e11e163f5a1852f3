// Matching a previous run's windows, giving up on them, and windows that closed as their app quit,
// each at its boundaries.
#include "ShadingCore/Record/Recovery.h"

#include "CommonCore/Geometry/OffScreen.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using Recovery::Candidate;

const std::vector<Rect> oneDisplay{Rect(0, 0, 1440, 900)};
const std::vector<Rect> twoDisplays{Rect(0, 0, 1440, 900), Rect(1440, 0, 1920, 1080)};
const Size size{800, 600};

// Where the shading app parks a window of `size` for the display at `index`.
Point spotOf(std::size_t index, const std::vector<Rect>& displays) {
    const Rect& d = displays[index];
    return OffScreen::spot(size, Point{d.minX() + d.width() / 2, d.minY() + d.height() / 2}, displays,
                           OffScreen::fennicShowing);
}

Candidate at(std::optional<std::uint32_t> number, Point origin, Size s = size) {
    return Candidate{number, Rect(origin, s)};
}

TEST(Recovery, ParkingSpotsAreTheOnesTheShadingAppParksAt) {
    EXPECT_EQ(spotOf(0, oneDisplay), (Point{1436, 899}));
    EXPECT_EQ(spotOf(0, twoDisplays), (Point{-796, 899})) << "the bottom-right corner would reach the second display";
    EXPECT_EQ(spotOf(1, twoDisplays), (Point{3356, 1079}));
    struct Case { const char* name; Point origin; bool atSpot; };
    const Case cases[] = {
        {"at the first display's spot", {-796, 899}, true},
        {"2 points off it both ways", {-794, 897}, true},
        {"3 points off it", {-793, 899}, false},
        {"at the second display's spot", {3356, 1079}, true},
        {"in view", {100, 100}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Recovery::isAtParkingSpot(Rect(c.origin, size), twoDisplays), c.atSpot) << c.name;
    EXPECT_FALSE(Recovery::isAtParkingSpot(Rect({1436, 899}, size), {})) << "no displays, no spots";
}

struct MatchCase {
    const char* name;
    std::optional<std::uint32_t> number;
    std::optional<Point> parkedAt;
    std::vector<Candidate> among;
    std::optional<std::size_t> match;
};

TEST(Recovery, MatchesByNumberFirstThenBySizeAndSpot) {
    const Point parked{1436, 899};    // the one display's spot
    const Point elsewhere{1420, 880};  // out of sight, but neither at the spot nor where it was parked
    const MatchCase cases[] = {
        {"the number decides, wherever the window is", 7, parked, {at(5, parked), at(7, {100, 100})}, 1},
        {"the number, but another size", 7, parked, {at(5, parked), at(7, parked, {10, 10})}, std::nullopt},
        {"the number within 2 points of the size", 7, parked, {at(7, {100, 100}, {802, 598})}, 0},
        {"the number, but no frame to tell its size", 7, parked, {Candidate{7, std::nullopt}}, std::nullopt},
        {"the number of a window of another size, then one of the size", 7, parked,
         {at(7, parked, {10, 10}), at(7, {100, 100})}, 1},
        {"the first of two with the number", 7, parked, {at(7, {100, 100}), at(7, parked)}, 0},
        {"numbered windows, none with the number", 7, parked, {at(5, parked), at(6, parked)}, std::nullopt},
        {"one numbered window among unnumbered ones", 7, parked, {at(std::nullopt, parked), at(5, {0, 0})},
         std::nullopt},
        {"a number and no windows", 7, parked, {}, std::nullopt},
        {"a number, but no window has one", 7, parked, {at(std::nullopt, elsewhere), at(std::nullopt, parked)}, 1},
        {"no number: where it was parked", std::nullopt, parked, {at(std::nullopt, parked)}, 0},
        {"within 2 points of where it was parked", std::nullopt, Point{1400, 860},
         {at(std::nullopt, {1402, 858})}, 0},
        {"3 points from where it was parked", std::nullopt, Point{1400, 860}, {at(std::nullopt, {1403, 860})},
         std::nullopt},
        {"at the display's spot though parked elsewhere", std::nullopt, elsewhere, {at(std::nullopt, parked)}, 0},
        {"no spot recorded: the first of its size out of sight", std::nullopt, std::nullopt,
         {at(std::nullopt, {100, 100}), at(std::nullopt, {1420, 880}, {500, 500}), at(std::nullopt, elsewhere)}, 2},
        {"the size within 2 points", std::nullopt, parked, {at(std::nullopt, parked, {802, 598})}, 0},
        {"the size 3 points off", std::nullopt, parked, {at(std::nullopt, parked, {803, 600})}, std::nullopt},
        {"in view at the recorded spot", std::nullopt, Point{100, 100}, {at(std::nullopt, {100, 100})}, std::nullopt},
        {"a window without frame is passed over", std::nullopt, parked,
         {Candidate{std::nullopt, std::nullopt}, at(std::nullopt, parked)}, 1},
        {"the first that sits at a spot, not the first of its size", std::nullopt, parked,
         {at(std::nullopt, elsewhere), at(std::nullopt, parked)}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Recovery::match(c.number, size, c.parkedAt, c.among, oneDisplay), c.match) << c.name;
}

TEST(Recovery, MatchParkedFindsAReopenedWindowAtItsParkedPlaceInSightOrNot) {
    struct Case { const char* name; Point parkedAt; std::vector<Candidate> among; std::optional<std::size_t> match; };
    const Case cases[] = {
        {"reopened where it was parked", {1436, 899}, {at(5, {100, 100}), at(6, {1436, 899})}, 1},
        {"reopened where it was parked, in view", {300, 200}, {at(5, {301, 201})}, 0},
        {"reopened at the display's spot", {1000, 1000}, {at(5, {1436, 899})}, 0},
        {"two alike: the first", {1436, 899}, {at(5, {1436, 899}), at(6, {1436, 899})}, 0},
        {"the wrong size", {1436, 899}, {at(5, {1436, 899}, {400, 300})}, std::nullopt},
        {"elsewhere", {1436, 899}, {at(5, {700, 100})}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Recovery::matchParked(size, c.parkedAt, c.among, oneDisplay), c.match) << c.name;
}

TEST(Recovery, SameFrameWithinTwoPointsEachWay) {
    struct Case { Rect frame; bool same; };
    for (const auto& c : {Case{Rect(10, 20, 800, 600), true}, Case{Rect(12, 18, 802, 598), true},
                          Case{Rect(12.5, 20, 800, 600), false}, Case{Rect(10, 20, 800, 602.5), false},
                          Case{Rect(10, 23, 800, 600), false}, Case{Rect(10, 20, 797, 600), false}})
        EXPECT_EQ(Recovery::isSameFrame(c.frame, {10, 20}, {800, 600}), c.same)
            << c.frame.origin.x << "," << c.frame.origin.y << " " << c.frame.size.width << "x" << c.frame.size.height;
}

TEST(Recovery, AWindowClosedAsItsAppQuitAtMostFiveSecondsBefore) {
    struct Case { double before; bool asItQuit; };
    const double quit = 1'750'000'000;
    for (const auto& c : {Case{4.9, true}, Case{5, true}, Case{5.1, false}, Case{0, true}, Case{-0.1, false},
                          Case{600, false}})
        EXPECT_EQ(Recovery::closedAsItsAppQuit(quit - c.before, quit), c.asItQuit) << c.before;
}

TEST(Recovery, WhileItsAppRunsAWindowIsGivenUpOnlyWhenItsKnownNumberIsGone) {
    EXPECT_TRUE(Recovery::givesUpWhileItsAppRuns(7, false));
    EXPECT_FALSE(Recovery::givesUpWhileItsAppRuns(7, true));
    EXPECT_FALSE(Recovery::givesUpWhileItsAppRuns(std::nullopt, false));
    EXPECT_FALSE(Recovery::givesUpWhileItsAppRuns(std::nullopt, true));
}

TEST(Recovery, GivesUpAfterTheGraceOfANewRunOrFourteenDays) {
    const double now = 1'750'000'000, day = 86'400;
    struct Case { const char* name; std::optional<double> launchedAgo; double lostAgo; bool givesUp; };
    const Case cases[] = {
        {"running again 121 s, lost 130 s ago", 121, 130, true},
        {"running again 119 s, lost 130 s ago", 119, 130, false},
        {"running again exactly 120 s", 120, 130, false},
        {"running long before a loss 121 s ago", 10 * day, 121, true},
        {"running long before a loss 119 s ago", 10 * day, 119, false},
        {"no run of the app, lost 13 days ago", std::nullopt, 13 * day, false},
        {"no run of the app, lost 14 days ago", std::nullopt, 14 * day, false},
        {"no run of the app, lost 14 days and a second ago", std::nullopt, 14 * day + 1, true},
        {"a run started just now, lost 14 days and a second ago", 0, 14 * day + 1, true},
        {"a run started just now, lost 13 days ago", 0, 13 * day, false},
    };
    for (const auto& c : cases) {
        const std::optional<double> launched = c.launchedAgo ? std::optional(now - *c.launchedAgo) : std::nullopt;
        EXPECT_EQ(Recovery::givesUp(launched, now - c.lostAgo, now), c.givesUp) << c.name;
    }
}

}  // namespace
}  // namespace ulv
