// The stand-down watch driven through its seams: which notices, process ends, backstops and own
// recordings make the app stand its shortcuts down and take them up again.
#include "CommonKit/Desktop/StandDownWatch.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace ulv {
namespace {

constexpr std::int32_t ownPID = 42;
const std::set<std::int32_t> suiteApps{100, 200};

// One thing that happens to the watch.
struct Step {
    enum Kind { notice, ended, backstop, own } kind;
    std::string state;    // notice: the state word
    std::int32_t pid = 0; // notice, ended: the process
    bool recording = false;
};

Step start(std::int32_t pid) { return {Step::notice, "start", pid}; }
Step stop(std::int32_t pid) { return {Step::notice, "stop", pid}; }
Step ask(std::int32_t pid) { return {Step::notice, "ask", pid}; }
Step ends(std::int32_t pid) { return {Step::ended, "", pid}; }
Step backstopFires() { return {Step::backstop, "", 0}; }
Step ownRecording(bool recording) { return {Step::own, "", 0, recording}; }

// The world the watch sees, with its running process watches and backstop.
struct World {
    std::vector<std::function<void(const Plist&)>> hearing;
    std::map<std::int32_t, std::function<void()>> processWatches;
    std::function<void()> backstop;
    std::vector<double> backstopDelays;
    std::vector<std::string> posted;
    bool recordingHere = false;

    StandDownWatch::Seams seams() {
        StandDownWatch::Seams s;
        s.ownPID = ownPID;
        s.hear = [this](std::function<void(const Plist&)> heard) {
            hearing.push_back(std::move(heard));
            return Subscription();
        };
        s.isSuiteApp = [](std::int32_t pid) { return suiteApps.count(pid) > 0; };
        s.whenEnds = [this](std::int32_t pid, std::function<void()> action) {
            processWatches[pid] = std::move(action);
            return Subscription([this, pid] { processWatches.erase(pid); });
        };
        s.after = [this](double seconds, std::function<void()> action) {
            backstopDelays.push_back(seconds);
            backstop = std::move(action);
            return Subscription([this] { backstop = nullptr; });
        };
        s.isRecordingHere = [this] { return recordingHere; };
        s.post = [this](std::string_view state) { posted.emplace_back(state); };
        return s;
    }

    void deliver(const Plist& userInfo) {
        for (auto& heard : hearing) heard(userInfo);
    }

    void run(StandDownWatch& watch, const Step& step) {
        switch (step.kind) {
        case Step::notice:
            deliver(Plist(Plist::Dictionary{{"state", Plist(step.state)}, {"pid", Plist(step.pid)}}));
            break;
        case Step::ended:
            if (auto it = processWatches.find(step.pid); it != processWatches.end()) {
                auto action = it->second;
                action();
            }
            break;
        case Step::backstop:
            if (auto action = backstop) action();
            break;
        case Step::own:
            watch.ownRecording(step.recording);
            break;
        }
    }
};

struct WatchCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<bool> told;  // what the handler was told, in order
    friend void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }
};

class StandDownWatchSequence : public testing::TestWithParam<WatchCase> {};

TEST_P(StandDownWatchSequence, TellsTheHandlersExactlyAtTheChanges) {
    World world;
    StandDownWatch watch(world.seams());
    std::vector<bool> told;
    watch.addHandler([&](bool down) { told.push_back(down); });
    for (const Step& step : GetParam().steps) world.run(watch, step);
    EXPECT_EQ(told, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandDownWatchSequence,
    testing::Values(
        WatchCase{"StartThenStopOfAnotherSuiteApp", {start(100), stop(100)}, {true, false}},
        WatchCase{"SecondStartOfTheSameAppTellsNothing", {start(100), start(100), stop(100)}, {true, false}},
        WatchCase{"StartFromAProcessThatIsNoSuiteApp", {start(300), stop(300)}, {}},
        WatchCase{"StartFromThisProcess", {start(ownPID), stop(ownPID)}, {}},
        WatchCase{"StopFromAnotherAppThanTheRecorder", {start(100), stop(200)}, {true}},
        WatchCase{"RecorderEndsWhileRecording", {start(100), ends(100)}, {true, false}},
        WatchCase{"StopAfterTheRecorderEndedTellsNothing", {start(100), ends(100), stop(100)}, {true, false}},
        WatchCase{"BackstopGivesUpOnARecorderThatNeverStops", {start(100), backstopFires()}, {true, false}},
        WatchCase{"GivenUpRecorderIsIgnoredUntilItStops",
                  {start(100), backstopFires(), start(100), start(100), stop(100), start(100)},
                  {true, false, true}},
        WatchCase{"GivingUpOnOneRecorderLeavesOthersHeard", {start(100), backstopFires(), start(200)},
                  {true, false, true}},
        WatchCase{"LatestStartIsFollowed", {start(100), start(200), stop(100), stop(200)}, {true, false}},
        WatchCase{"EndOfAnEarlierRecorderNoLongerCounts", {start(100), start(200), ends(100)}, {true}},
        WatchCase{"OwnRecordingStandsDownAndUp", {ownRecording(true), ownRecording(false)}, {true, false}},
        WatchCase{"OwnRecordingTakesOverWithoutTellingAgain",
                  {start(100), ownRecording(true), ownRecording(false)},
                  {true, false}},
        WatchCase{"OwnRecordingStopsTheOtherRecordersBackstop",
                  {start(100), ownRecording(true), backstopFires(), ends(100)},
                  {true}},
        WatchCase{"OwnRecordingEndingWhenAnotherIsFollowedTellsNothing",
                  {ownRecording(true), start(100), ownRecording(false), stop(100)},
                  {true, false}},
        WatchCase{"UnknownWordsChangeNothing", {Step{Step::notice, "pause", 100}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StandDownWatch, AsksAtItsStartAndAnswersAnAskOnlyWhileRecordingHere) {
    World world;
    StandDownWatch watch(world.seams());
    world.run(watch, ask(100));
    world.recordingHere = true;
    world.run(watch, ask(100));
    world.run(watch, ask(ownPID));
    EXPECT_EQ(world.posted, (std::vector<std::string>{"ask", "start"}));
}

TEST(StandDownWatch, GivesUpThirtySecondsAfterItBeganWatchingARecorder) {
    World world;
    StandDownWatch watch(world.seams());
    world.run(watch, start(100));
    world.run(watch, start(200));
    EXPECT_EQ(world.backstopDelays, (std::vector<double>{30, 30}));
    EXPECT_EQ(watch.watched(), std::optional<std::int32_t>(200));
}

struct BadNotice {
    const char* name;
    Plist userInfo;
    friend void PrintTo(const BadNotice& c, std::ostream* os) { *os << c.name; }
};

class StandDownWatchIgnores : public testing::TestWithParam<BadNotice> {};

TEST_P(StandDownWatchIgnores, NoticesWithMissingOrMistypedKeys) {
    World world;
    StandDownWatch watch(world.seams());
    std::vector<bool> told;
    watch.addHandler([&](bool down) { told.push_back(down); });
    world.deliver(GetParam().userInfo);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(watch.state().isStandingDown());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandDownWatchIgnores,
    testing::Values(BadNotice{"NoPid", Plist(Plist::Dictionary{{"state", Plist("start")}})},
                    BadNotice{"NoState", Plist(Plist::Dictionary{{"pid", Plist(100)}})},
                    BadNotice{"PidAsText", Plist(Plist::Dictionary{{"state", Plist("start")}, {"pid", Plist("100")}})},
                    BadNotice{"StateAsNumber", Plist(Plist::Dictionary{{"state", Plist(1)}, {"pid", Plist(100)}})},
                    BadNotice{"PidBeyondAnyProcess",
                              Plist(Plist::Dictionary{{"state", Plist("start")}, {"pid", Plist(4294967396LL)}})},
                    BadNotice{"NotADictionary", Plist(Plist::Array{Plist("start"), Plist(100)})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StandDownWatch, ClosuresOutlivingTheWatchDoNothing) {
    World world;
    {
        StandDownWatch watch(world.seams());
        world.run(watch, start(100));
    }
    // The watch is gone: its listener, process watch and backstop must not reach it.
    world.deliver(Plist(Plist::Dictionary{{"state", Plist("stop")}, {"pid", Plist(100)}}));
    EXPECT_TRUE(world.processWatches.empty());
    EXPECT_FALSE(world.backstop);
}

}  // namespace
}  // namespace ulv
