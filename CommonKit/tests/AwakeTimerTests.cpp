// The away-aware timer rests while a reason holds and, once the user is back, acts at once and
// starts again; driven by notices on a local center and a chosen answer to "who is away now".
#include "CommonKit/Life/AwakeTimer.h"

#include "CommonKit/Notices/Workspace.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace ulv {
namespace {

// One step of a story: a notice posted, a change of what the system says holds now, or the loop
// run until the timer's own re-checks have had their say.
struct Step {
    enum class Kind { post, awayNow, letChecksRun, stop } kind;
    const char* notice = nullptr;
    std::set<std::string> away = {};
    // After the step:
    bool running = false;
    int actions = 0;
};

Step post(const char* notice, bool running, int actions) { return {Step::Kind::post, notice, {}, running, actions}; }
Step awayNow(std::set<std::string> away, bool running, int actions) {
    return {Step::Kind::awayNow, nullptr, std::move(away), running, actions};
}
Step letChecksRun(bool running, int actions) { return {Step::Kind::letChecksRun, nullptr, {}, running, actions}; }
Step stop() { return {Step::Kind::stop, nullptr, {}, false, 0}; }

struct Story {
    const char* title;
    std::vector<Step> steps;
    // Each story hears only from the re-check it is about.
    double backstopEvery = 3600;
    double lockCheckAfter = 3600;
};

void PrintTo(const Story& story, std::ostream* os) { *os << story.title; }

class AwakeTimerStory : public testing::TestWithParam<Story> {
protected:
    void SetUp() override { test::ensureApplication(); }
};

TEST_P(AwakeTimerStory, restsWhileAwayAndActsOnceOnReturn) {
    LocalNotificationCenter center;
    std::set<std::string> away;
    int actions = 0;
    AwakeTimer::Seams seams;
    seams.presence.center = &center;
    seams.presence.loginWindowCoversDisplay = [] { return false; };
    seams.awayNow = [&] { return away; };
    seams.backstopEvery = GetParam().backstopEvery;
    seams.lockCheckAfter = GetParam().lockCheckAfter;
    // An interval no story lives to see, so that every action counted is a return.
    AwakeTimer timer(3600, [&] { ++actions; }, seams);
    ASSERT_TRUE(timer.isRunning());

    int number = 0;
    for (const Step& step : GetParam().steps) {
        ++number;
        switch (step.kind) {
        case Step::Kind::post: center.post(Notification{step.notice, {}, {}}); break;
        case Step::Kind::awayNow: away = step.away; break;
        case Step::Kind::letChecksRun:
            // Long enough for several re-checks; waking ends it early.
            test::runUntil([&] { return timer.isRunning(); }, 0.5);
            break;
        case Step::Kind::stop:
            timer.stop();
            continue;
        }
        EXPECT_EQ(timer.isRunning(), step.running) << "after step " << number;
        EXPECT_EQ(actions, step.actions) << "after step " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stories, AwakeTimerStory,
    testing::Values(
        Story{"lockingStopsUnlockingActsAndRestarts",
              {awayNow({"lock"}, true, 0), post(Workspace::screenIsLocked, false, 0), awayNow({}, false, 0),
               post(Workspace::screenIsUnlocked, true, 1)}},
        Story{"aLockThatDoesNotTakeHoldIsUndoneByTheReCheck",
              {post(Workspace::screenIsLocked, false, 0), letChecksRun(true, 1)},
              3600,
              0.05},
        Story{"aLockThatHoldsKeepsItAsleepThroughTheReCheck",
              {awayNow({"lock"}, true, 0), post(Workspace::screenIsLocked, false, 0), letChecksRun(false, 0)},
              0.05,
              0.05},
        Story{"displaySleepAndLockTogetherWaitForBoth",
              {awayNow({"lock"}, true, 0), post(Workspace::screensDidSleep, false, 0),
               post(Workspace::screenIsLocked, false, 0), post(Workspace::screensDidWake, false, 0),
               awayNow({}, false, 0), post(Workspace::screenIsUnlocked, true, 1)}},
        Story{"aScreenSaverNotInFrontIsDroppedByTheBackstop",
              {post(Workspace::screenSaverDidStart, false, 0), letChecksRun(true, 1)},
              0.05},
        Story{"theMachinesSleepEndsOnWaking",
              {post(Workspace::willSleep, false, 0), post(Workspace::didWake, true, 1)}},
        Story{"anEndWithoutABeginningDoesNothing", {post(Workspace::screenIsUnlocked, true, 0)}},
        Story{"afterStopNothingActsAgain",
              {post(Workspace::screenIsLocked, false, 0), stop(), post(Workspace::screenIsUnlocked, false, 0),
               letChecksRun(false, 0)},
              0.05,
              0.05}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace ulv
