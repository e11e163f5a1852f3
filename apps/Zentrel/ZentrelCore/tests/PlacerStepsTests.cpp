// The placing's wait over a made-up desk and clock: limits, the tab check, the recheck, the ends.
#include "ZentrelCore/Placer/PlacerSteps.h"

#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <deque>

namespace ulv::zentrel {
namespace {

using Steps = PlacerSteps<int>;
using End = Steps::End;

const Rect box(100, 100, 600, 400);

// A desk whose answers the test sets, and which writes down what the steps asked of it.
class Desk : public PlacerDesk<int> {
public:
    bool quit = false;
    bool regular = true;
    std::optional<int> window;
    std::deque<std::optional<Rect>> frames;     // answers of `frame`, one each; the last one stays
    std::optional<Rect> reached = box;          // what `place` reaches
    std::optional<std::set<std::uint32_t>> numbers;
    bool detaches = true;

    int showApps = 0, bringsForward = 0, places = 0, detachTries = 0;
    std::vector<std::string> lines;

    bool hasQuit() override { return quit; }
    bool makesWindows() override { return PlacerWait::hasWindowsToMake(regular); }
    std::string appName() override { return "Paintbox"; }
    std::optional<int> focusedWindow() override { return window; }
    std::optional<Rect> frame(const int&) override {
        if (frames.empty()) return std::nullopt;
        auto answer = frames.front();
        if (frames.size() > 1) frames.pop_front();
        return answer;
    }
    std::optional<Rect> place(const int&) override {
        ++places;
        return reached;
    }
    std::optional<std::set<std::uint32_t>> windowNumbers() override { return numbers; }
    bool detachTab() override {
        ++detachTries;
        return detaches;
    }
    void showApp() override { ++showApps; }
    void bringForward() override { ++bringsForward; }
    void log(const std::string& line) override { lines.push_back(line); }
};

// Looks from `from` to `to` seconds, one look every 0.04 s; the first end, and the time it came.
std::optional<std::pair<End, double>> run(Steps& steps, Desk& desk, double from, double to) {
    for (int i = 0;; ++i) {
        const double now = from + i * PlacerWait::look;
        if (now > to + 1e-9) return std::nullopt;
        if (auto end = steps.look(now, desk)) return std::make_pair(*end, now);
    }
}

TEST(PlacerSteps, ANewWindowIsWaitedForFiveSecondsAndAnOpenedAppTwelve) {
    struct Row {
        const char* name;
        std::optional<std::set<std::uint32_t>> existing;
        double stillWaiting, endsAt;
        std::string note;
    };
    const Row table[] = {
        {"a new window", std::set<std::uint32_t>{10}, 5.00, 5.04,
         "no window appeared within 5 s; its window is left where the app puts it"},
        {"an opened app", std::nullopt, 12.00, 12.04,
         "no window appeared within 12 s; its window is left where the app puts it"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Desk desk;
        Steps steps(row.existing, false, false);
        EXPECT_EQ(steps.look(100, desk), std::nullopt);  // the first look starts the clock
        EXPECT_EQ(steps.look(100 + row.stillWaiting, desk), std::nullopt);
        EXPECT_EQ(steps.look(100 + row.endsAt, desk), (End{PlacerOutcome::noWindowInTime, row.note}));
        EXPECT_EQ(desk.places, 0);
    }
}

TEST(PlacerSteps, AHiddenLaunchWithoutAWindowIsShownOnceAfterThreeSeconds) {
    Desk desk;
    Steps steps(std::nullopt, true, false);
    EXPECT_EQ(steps.look(0, desk), std::nullopt);
    EXPECT_EQ(steps.look(3.0, desk), std::nullopt);
    EXPECT_EQ(desk.showApps, 0);
    EXPECT_EQ(steps.look(3.04, desk), std::nullopt);
    EXPECT_EQ(steps.look(3.08, desk), std::nullopt);
    EXPECT_EQ(desk.showApps, 1);
    EXPECT_FALSE(steps.stillHidden());
    EXPECT_EQ(desk.lines, (std::vector<std::string>{
                              "Paintbox made no window while hidden; showing it and placing the window when it appears"}));
    desk.window = 7;
    EXPECT_EQ(steps.look(4, desk), std::nullopt);
    EXPECT_EQ(desk.places, 1);
    EXPECT_EQ(desk.showApps, 1);
}

TEST(PlacerSteps, AHiddenMenuBarAppEndsRunning) {
    Desk desk;
    desk.regular = false;
    Steps steps(std::nullopt, true, false);
    steps.look(0, desk);
    EXPECT_EQ(steps.look(3.04, desk), (End{PlacerOutcome::other, "a menu bar app, with no window to put in the box: it is running"}));
    EXPECT_EQ(desk.showApps, 1);
    EXPECT_TRUE(desk.lines.empty());
}

TEST(PlacerSteps, TheTabCheckComparesTheWindowsBeforeWithThoseNow) {
    struct Row {
        const char* name;
        std::set<std::uint32_t> existing, now;
        int detachTries;
        bool placedAtOnce;
    };
    const Row table[] = {
        {"a window of its own", {10, 11}, {10, 11, 12}, 0, true},
        {"nothing there before", {}, {12}, 0, true},
        {"a window went: a tab", {10, 11}, {10, 12}, 1, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Desk desk;
        desk.window = 12;
        desk.numbers = row.now;
        Steps steps(row.existing, false, false);
        EXPECT_EQ(steps.look(0, desk), std::nullopt);
        EXPECT_EQ(desk.detachTries, row.detachTries);
        EXPECT_EQ(desk.places, row.placedAtOnce ? 1 : 0);
    }
}

TEST(PlacerSteps, AnOpenedAppsWindowIsPlacedWithoutTheTabCheck) {
    Desk desk;
    desk.window = 12;  // its window numbers cannot be read, and need not be
    Steps steps(std::nullopt, false, false);
    EXPECT_EQ(steps.look(0, desk), std::nullopt);
    EXPECT_EQ(desk.places, 1);
    EXPECT_EQ(desk.detachTries, 0);
}

TEST(PlacerSteps, ATabMovedOutHoldsTheLooksForAMoment) {
    Desk desk;
    desk.window = 12;
    desk.numbers = std::set<std::uint32_t>{10, 12};
    Steps steps(std::set<std::uint32_t>{10, 11}, false, false);
    EXPECT_EQ(steps.look(0, desk), std::nullopt);
    EXPECT_EQ(desk.lines, (std::vector<std::string>{"Paintbox opened the new window as a tab; moved it out into its own window"}));
    EXPECT_EQ(steps.look(0.36, desk), std::nullopt);
    EXPECT_EQ(desk.places, 0);
    EXPECT_EQ(steps.look(0.4, desk), std::nullopt);
    EXPECT_EQ(desk.places, 1);
    EXPECT_EQ(desk.detachTries, 1);  // the check is done once
}

TEST(PlacerSteps, ATabThatWillNotMoveOutEndsTwoSecondsAfterTheFirstTry) {
    Desk desk;
    desk.window = 12;
    desk.numbers = std::set<std::uint32_t>{10, 12};
    desk.detaches = false;
    Steps steps(std::set<std::uint32_t>{10, 11}, false, false);
    EXPECT_EQ(steps.look(1.0, desk), std::nullopt);
    EXPECT_EQ(steps.look(2.96, desk), std::nullopt);
    EXPECT_EQ(steps.look(3.0, desk),
              (End{PlacerOutcome::tabNotMovedOut,
                   "opened the new window as a tab and it could not be moved out; the window it is in is left where it was"}));
    EXPECT_EQ(desk.places, 0);
}

TEST(PlacerSteps, UnreadableWindowNumbersNeverHoldTheBoxPastTheLimit) {
    Desk desk;
    desk.window = 12;
    Steps steps(std::set<std::uint32_t>{10}, false, false);
    const auto end = run(steps, desk, 0, 6);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->first.outcome, PlacerOutcome::noWindowInTime);
    EXPECT_NEAR(end->second, 5.04, 1e-9);
    EXPECT_EQ(desk.places, 0);
}

TEST(PlacerSteps, TheRecheckPlacesAWindowTheAppMovedOnceAgain) {
    struct Row {
        const char* name;
        std::optional<Rect> later;
        std::optional<std::string> note;
        int places;
    };
    const Rect movedAgain(103, 100, 600, 400);
    const Row table[] = {
        {"off by 3 points", movedAgain, "placed again after the app moved it: (100, 100) 600 \u00D7 400", 2},
        {"off by 2 points", Rect(102, 98, 602, 398), std::nullopt, 1},
        {"unreadable", std::nullopt, std::nullopt, 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Desk desk;
        desk.window = 5;
        desk.frames = {row.later};
        Steps steps(std::nullopt, false, false);
        EXPECT_EQ(steps.look(0, desk), std::nullopt);
        EXPECT_EQ(steps.lastFrame(), box);
        EXPECT_EQ(steps.look(0.68, desk), std::nullopt);  // before the recheck nothing is read
        EXPECT_EQ(steps.look(0.7, desk), (End{PlacerOutcome::placed, row.note}));
        EXPECT_EQ(desk.places, row.places);
    }
}

// Once placed, a window its app sets back where or as large as it stood before the placing (a toolkit
// answering the move late) is placed again, a moment apart and a few times at most, while the wait for
// a window lasts from its placing; one that anyone else moves elsewhere is left there.
TEST(PlacerSteps, APlacedWindowTheAppSetsBackIsPlacedAgainWhileTheWaitWouldLast) {
    struct Row {
        const char* name;
        std::deque<std::optional<Rect>> afterwards;  // the frames read after the recheck; the last one stays
        int places;
        std::size_t lines;
        double endsFrom, endsBy;  // when the looks end
    };
    const Rect before(40, 40, 800, 600), setBackInSize(100, 100, 800, 600);
    const Row table[] = {
        {"its size set back", {setBackInSize, box}, 2, 1, 11.9, 12.1},
        {"its place set back", {Rect(40, 40, 600, 400), box}, 2, 1, 11.9, 12.1},
        {"left in the box", {box}, 1, 0, 11.9, 12.1},
        {"set back again and again", {setBackInSize}, 4, 3, 2.1, 3.1},
        {"dragged elsewhere", {Rect(300, 250, 600, 400)}, 1, 0, 0.7, 0.8},
        {"resized by a person", {Rect(100, 100, 700, 500)}, 1, 0, 0.7, 0.8},
        {"gone", {std::nullopt}, 1, 0, 0.7, 0.8},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Desk desk;
        desk.window = 5;
        desk.frames = {before, box};
        desk.frames.insert(desk.frames.end(), row.afterwards.begin(), row.afterwards.end());
        Steps steps(std::nullopt, false, false);
        EXPECT_EQ(steps.look(0, desk), std::nullopt);
        const auto end = run(steps, desk, 0.04, 1);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->first, (End{PlacerOutcome::placed, std::nullopt}));
        double now = end->second;
        do now += PlacerWait::look;
        while (steps.keep(now, desk) && now < 20);
        EXPECT_GE(now, row.endsFrom);
        EXPECT_LE(now, row.endsBy);
        EXPECT_EQ(desk.places, row.places);
        ASSERT_EQ(desk.lines.size(), row.lines);
        if (row.lines > 0) {
            EXPECT_EQ(desk.lines.front(), "Paintbox: placed again after the app set its window back as it was: (100, 100) 600 \u00D7 400");
        }
    }
}

TEST(PlacerSteps, APlacedWindowShowsAHiddenAppAndBringsItForwardWhenAsked) {
    Desk desk;
    desk.window = 5;
    desk.numbers = std::set<std::uint32_t>{5};
    Steps steps(std::set<std::uint32_t>{}, true, true);
    EXPECT_EQ(steps.look(0, desk), std::nullopt);
    EXPECT_EQ(desk.showApps, 1);
    EXPECT_EQ(desk.bringsForward, 1);
    EXPECT_EQ(steps.placed(), 5);
}

TEST(PlacerSteps, AWindowThatWillNotMoveIsTriedForAMomentThenEndsThePlacing) {
    Desk desk;
    desk.window = 5;
    desk.reached = std::nullopt;
    Steps steps(std::nullopt, false, false);
    const auto end = run(steps, desk, 0, 2);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->first, (End{PlacerOutcome::wouldNotMove, "the window could not be moved into the box"}));
    EXPECT_NEAR(end->second, 0.72, PlacerWait::look / 2) << "tried again for a moment first";
    EXPECT_EQ(desk.places, 19);
}

TEST(PlacerSteps, AnAppThatQuitsEndsThePlacingAsItStands) {
    Desk before;
    before.quit = true;
    Steps waiting(std::nullopt, false, false);
    EXPECT_EQ(waiting.look(0, before), (End{PlacerOutcome::appQuit, "the app quit before showing a window"}));

    Desk after;
    after.window = 5;
    Steps placed(std::nullopt, false, false);
    placed.look(0, after);
    after.quit = true;
    EXPECT_EQ(placed.look(0.3, after), (End{PlacerOutcome::placed, "the app quit just after its window was placed"}));
}

TEST(PlacerSteps, AbandoningShowsAStillHiddenAppAndKeepsAPlacedWindowPlaced) {
    Desk desk;
    Steps hidden(std::nullopt, true, false);
    hidden.look(0, desk);
    EXPECT_EQ(hidden.abandon(desk), (End{PlacerOutcome::other, "Brellide stopped waiting for its window"}));
    EXPECT_EQ(desk.showApps, 1);

    Desk shown;
    shown.window = 5;
    Steps placed(std::nullopt, false, false);
    placed.look(0, shown);
    EXPECT_EQ(placed.abandon(shown).outcome, PlacerOutcome::placed);
    EXPECT_EQ(shown.showApps, 0);
}

TEST(Landing, SizeFirstThenPlace) {
    struct Row {
        const char* name;
        Rect reached;
        Landing landing;
    };
    const Row table[] = {
        {"1.5 points wider, also off in place", Rect(110, 100, 601.5, 400), Landing::keepsItsSize},
        {"1.5 points taller", Rect(100, 100, 600, 401.5), Landing::keepsItsSize},
        {"2.5 points off in x", Rect(102.5, 100, 600, 400), Landing::notInPlace},
        {"2.5 points off in y", Rect(100, 97.5, 600, 400), Landing::notInPlace},
        {"1 point in size, 2 in place", Rect(102, 98, 601, 399), Landing::inTheBox},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Landings::of(row.reached, box), row.landing);
    }
}

TEST(Describe, WholePointsAsTheCLibraryRoundsThem) {
    EXPECT_EQ(describe(Rect(10.4, 20.6, 300, 200.4)), "(10, 21) 300 \u00D7 200");
    EXPECT_EQ(describe(Rect(-0.4, 2.5, 3.5, 0)), "(-0, 2) 4 \u00D7 0");  // %.0f: halves to even, a minus sign kept
    EXPECT_EQ(describe(Rect(0, 0, 0, 0)), "(0, 0) 0 \u00D7 0");
}

TEST(PlacerWait, TheLimitsAreStrictlyMoreThan) {
    EXPECT_FALSE(PlacerWait::givesUp(5, true));
    EXPECT_TRUE(PlacerWait::givesUp(5.01, true));
    EXPECT_FALSE(PlacerWait::givesUp(12, false));
    EXPECT_FALSE(PlacerWait::showsHidden(true, 3));
    EXPECT_TRUE(PlacerWait::showsHidden(true, 3.01));
    EXPECT_FALSE(PlacerWait::showsHidden(false, 10));
}

}  // namespace
}  // namespace ulv::zentrel
