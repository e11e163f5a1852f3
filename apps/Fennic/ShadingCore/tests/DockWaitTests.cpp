// Bringing windows out of the Dock over made-up windows and a clock that moves only while the wait
// sleeps: how long it waits, when it asks again, and what becomes of an element gone stale.
#include "ShadingCore/Dock/DockWait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ulv {
namespace {

using DockWait::Answer;

constexpr double never = std::numeric_limits<double>::infinity();

struct Window {
    double outAfter = never;   // seconds after it was first asked out
    bool stale = false;        // its element is no longer valid
    bool findable = true;      // it can be found again by its number
    std::vector<double> asked; // when it was asked out, on the element it had then
    int found = 0;             // times it was looked up again
};

struct Desk {
    std::vector<Window> windows;
    double now = 0;
    int sleeps = 0;  // each of the poll's length: the clock is counted, so that no rounding adds up

    DockWait::Steps steps() {
        return DockWait::Steps{
            .askOut =
                [this](std::size_t i) {
                    Window& w = windows[i];
                    if (w.stale) return Answer::stale;
                    w.asked.push_back(now);
                    return Answer::yes;
                },
            .read =
                [this](std::size_t i) {
                    const Window& w = windows[i];
                    if (w.stale) return Answer::stale;
                    const bool out = !w.asked.empty() && now - w.asked.front() >= w.outAfter;
                    return out ? Answer::no : Answer::yes;
                },
            .findAgain =
                [this](std::size_t i) {
                    Window& w = windows[i];
                    ++w.found;
                    if (!w.findable) return false;
                    w.stale = false;
                    return true;
                },
            .now = [this] { return now; },
            .sleep =
                [this](double seconds) {
                    EXPECT_EQ(seconds, DockWait::pollEvery);
                    now = ++sleeps * DockWait::pollEvery;
                },
        };
    }

    std::vector<bool> bringOutAll() {
        std::vector<std::size_t> all;
        for (std::size_t i = 0; i < windows.size(); ++i) all.push_back(i);
        return DockWait::bringOut(all, steps());
    }
};

TEST(DockWait, TheDeadlineGrowsWithTheWindowsUpToFourSeconds) {
    const struct {
        std::size_t minimized;
        double seconds;
    } cases[] = {{1, 1.8}, {3, 2.4}, {8, 3.9}, {9, 4.0}, {30, 4.0}};
    for (const auto& c : cases) EXPECT_NEAR(DockWait::deadline(c.minimized), c.seconds, 1e-9) << c.minimized;
}

TEST(DockWait, WindowsThatStayInAreAskedOnceMoreHalfwayAndNeverAThirdTime) {
    Desk desk;
    desk.windows.resize(3);
    EXPECT_EQ(desk.bringOutAll(), (std::vector<bool>{false, false, false}));
    EXPECT_NEAR(desk.now, 2.4, 1e-9) << "three windows are waited for 2.4 s";
    for (const Window& w : desk.windows) {
        ASSERT_EQ(w.asked.size(), 2u);
        EXPECT_EQ(w.asked[0], 0);
        EXPECT_NEAR(w.asked[1], 1.2, 1e-9) << "asked again at half the deadline";
    }
}

TEST(DockWait, AWindowComingOutPutsTheSecondAskOffUntilHalfASecondWithoutOne) {
    Desk desk;
    desk.windows.resize(3);
    desk.windows[0].outAfter = 1.1;
    EXPECT_EQ(desk.bringOutAll(), (std::vector<bool>{true, false, false}));
    ASSERT_EQ(desk.windows[0].asked.size(), 1u) << "a window that came out is not asked again";
    ASSERT_EQ(desk.windows[1].asked.size(), 2u);
    EXPECT_NEAR(desk.windows[1].asked[1], 1.6, 1e-9) << "half a second after the last came out";
}

TEST(DockWait, TheWaitEndsOnceEveryWindowIsOut) {
    Desk desk;
    desk.windows.resize(2);
    desk.windows[0].outAfter = 0.1;
    desk.windows[1].outAfter = 0.3;
    EXPECT_EQ(desk.bringOutAll(), (std::vector<bool>{true, true}));
    EXPECT_NEAR(desk.now, 0.3, 1e-9);
    for (const Window& w : desk.windows) EXPECT_EQ(w.asked.size(), 1u);
}

TEST(DockWait, AStaleElementIsLookedUpAgainAndOneThatCannotBeFoundCountsAsOut) {
    const struct {
        const char* what;
        bool findable;
        bool out;
        std::size_t asked;  // on a valid element
    } cases[] = {
        {"found again: asked out on the new element, and it comes out", true, true, 1},
        {"not found again (gone, or no number): counted as out, never asked", false, true, 0},
    };
    for (const auto& c : cases) {
        Desk desk;
        desk.windows.resize(1);
        desk.windows[0].stale = true;
        desk.windows[0].findable = c.findable;
        desk.windows[0].outAfter = 0.2;
        EXPECT_EQ(desk.bringOutAll(), std::vector<bool>{c.out}) << c.what;
        EXPECT_EQ(desk.windows[0].asked.size(), c.asked) << c.what;
        EXPECT_GE(desk.windows[0].found, 1) << c.what;
    }

    Desk reading;
    reading.windows.resize(1);
    reading.windows[0].outAfter = 0.5;
    auto steps = reading.steps();
    // Stale from its first reading on: looked up again, then read again on the found element.
    auto read = steps.read;
    bool staleOnce = true;
    steps.read = [&](std::size_t i) {
        if (staleOnce) {
            staleOnce = false;
            reading.windows[i].stale = true;
        }
        return read(i);
    };
    EXPECT_EQ(DockWait::bringOut({0}, steps), std::vector<bool>{true});
    EXPECT_EQ(reading.windows[0].found, 1);
    EXPECT_NEAR(reading.now, 0.5, 1e-9);
}

TEST(DockWait, AReadingThatFailsCountsAsStillIn) {
    Desk desk;
    desk.windows.resize(1);
    auto steps = desk.steps();
    steps.read = [](std::size_t) { return Answer::failed; };
    EXPECT_EQ(DockWait::bringOut({0}, steps), std::vector<bool>{false});
    EXPECT_NEAR(desk.now, 1.8, 1e-9) << "a single window is waited for 1.8 s at most";
}

}  // namespace
}  // namespace ulv
