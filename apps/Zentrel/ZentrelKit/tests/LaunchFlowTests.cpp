// The launch flow over its fake seams: what each road from a chosen app does and says, one box at a
// time per app, the asks of an app that does not answer, the ignored second Return, and when a placer
// may bring its app to the front.
#include "ZentrelKit/Flow/LaunchFlow.h"

#include "FakeFlowSeams.h"

#include <gtest/gtest.h>

namespace ulv::zentrel {
namespace {

using test::FakeFlowSeams;
using Strings = std::vector<std::string>;
using Numbers = std::set<std::uint32_t>;

const Rect box{100, 120, 400, 300};
const Rect bounds{0, 0, 1280, 1024};
const std::string pad = "/apps/pad.desktop";

struct Road {
    const char* name;
    bool running;
    FakeFlowSeams::Windows windows;
    bool openFails;
    std::vector<NewWindowRequest> answers;
    PlacerOutcome outcome;
    Strings events;
    Strings logs;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class Roads : public ::testing::TestWithParam<Road> {};

TEST_P(Roads, EachEndsAsItMust) {
    const Road& road = GetParam();
    FakeFlowSeams fake;
    if (road.running) fake.running = {"id.pad"};
    fake.windows = road.windows;
    fake.openFails = road.openFails;
    fake.answers.assign(road.answers.begin(), road.answers.end());
    fake.outcome = road.outcome;
    auto flow = LaunchFlow::make(fake.seams(), fake.say());
    flow->launch(pad, box, bounds);
    EXPECT_EQ(fake.events, road.events);
    EXPECT_EQ(fake.logs, road.logs);
    EXPECT_TRUE(flow->queue().underWay().empty()) << "the app's turn did not end";
    EXPECT_EQ(flow->placingsUnderWay(), 0u);
}

const auto pressed = NewWindowRequest::pressed("New Window");

INSTANTIATE_TEST_SUITE_P(
    LaunchFlow, Roads,
    ::testing::Values(
        Road{"AnAppNotRunningIsOpenedHiddenAndItsFrontWindowPlaced", false, {}, false, {}, PlacerOutcome::placed,
             {"close", "open hidden pad", "place front window old {} launched hidden", "placed"}, {}},
        Road{"AnAppThatCannotBeOpenedSaysSoInItsBox", false, {}, true, {}, PlacerOutcome::placed,
             {"close", "open hidden pad", "says couldNotOpen for pad in 100 with a beep"},
             {"could not open pad.desktop: it is broken"}},
        Road{"ARunningAppWithWindowsHereIsActivatedThenAskedForANewWindow", true, {Numbers{7}, {7, 8}, {8}}, false,
             {pressed}, PlacerOutcome::placed,
             {"read", "close", "open pad", "ask", "place new window beside {7} old {7,8}", "placed"},
             {"pad is already open; chose its \"New Window\" command"}},
        Road{"ARunningAppWithNoWindowIsActivatedAndItsFrontWindowPlaced", true, {Numbers{}, {}, {}}, false, {},
             PlacerOutcome::placed, {"read", "close", "open pad", "place front window old {}", "placed"}, {}},
        Road{"ARunningAppWithItsWindowsElsewhereIsAskedHereWithoutBeingActivated", true, {Numbers{}, {9}, {9}}, false,
             {pressed}, PlacerOutcome::placed,
             {"read", "close", "ask", "place new window beside {} old {9} brought forward", "placed"},
             {"pad is open with its windows on another desktop; asking it for a new window here",
              "pad is already open; chose its \"New Window\" command"}},
        Road{"ARunningAppThatDoesNotAnswerBeepsAndLeavesTheLauncherOpen", true, {std::nullopt, {}, {}}, false, {},
             PlacerOutcome::placed, {"read", "beep"}, {"pad is not answering; nothing was opened or moved"}},
        Road{"ACommandThatCannotBeChosenNowSaysSo", true, {Numbers{7}, {7}, {}}, false,
             {NewWindowRequest::unavailable("New Window")}, PlacerOutcome::placed,
             {"read", "close", "open pad", "ask", "says commandUnavailable for pad in 100 with a beep"},
             {"pad is already open, and its \"New Window\" command cannot be chosen now (a sheet or a dialog may be up); "
              "nothing was opened or moved"}},
        Road{"NoNewWindowCommandSaysSo", true, {Numbers{7}, {7}, {}}, false, {NewWindowRequest::noCommand()},
             PlacerOutcome::placed, {"read", "close", "open pad", "ask", "says noCommand for pad in 100 with a beep"},
             {"pad is already open, and no New Window command was found in its menus; nothing was opened or moved"}},
        Road{"NoWindowInTimeSaysSoWithTheAppsName", false, {}, false, {}, PlacerOutcome::noWindowInTime,
             {"close", "open hidden pad", "place front window old {} launched hidden",
              "says noWindowInTime for pad in 100 with a beep"}, {}},
        Road{"AWindowThatWouldNotMoveSaysSo", false, {}, false, {}, PlacerOutcome::wouldNotMove,
             {"close", "open hidden pad", "place front window old {} launched hidden",
              "says wouldNotMove for pad in 100 with a beep"}, {}},
        Road{"AnAppThatQuitSaysSo", false, {}, false, {}, PlacerOutcome::appQuit,
             {"close", "open hidden pad", "place front window old {} launched hidden",
              "says appQuit for pad in 100 with a beep"}, {}},
        Road{"ATabNotMovedOutSaysSo", true, {Numbers{7}, {7}, {}}, false, {pressed}, PlacerOutcome::tabNotMovedOut,
             {"read", "close", "open pad", "ask", "place new window beside {7} old {7}",
              "says tabNotMovedOut for pad in 100 with a beep"},
             {"pad is already open; chose its \"New Window\" command"}},
        Road{"APlacingGivenUpSaysNothing", false, {}, false, {}, PlacerOutcome::other,
             {"close", "open hidden pad", "place front window old {} launched hidden"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchFlow, AnAppThatStaysUnreachableIsAskedSixTimesThreeTenthsOfASecondApart) {
    FakeFlowSeams fake;
    fake.running = {"id.pad"};
    fake.windows = {Numbers{7}, {7}, {}};
    auto flow = LaunchFlow::make(fake.seams(), fake.say());
    flow->launch(pad, box, bounds);
    fake.runLater();
    Strings expected{"read", "close", "open pad", "ask"};
    for (int retry = 0; retry < 5; ++retry) {
        expected.push_back("after 300 ms");
        expected.push_back("ask");
    }
    expected.push_back("says notAnswering for pad in 100 with a beep");
    EXPECT_EQ(fake.events, expected);
    EXPECT_EQ(fake.logs, Strings{"pad is already open but is not answering; nothing was moved"});
}

TEST(LaunchFlow, AnAppAnsweringAtTheLastAskIsPlaced) {
    FakeFlowSeams fake;
    fake.running = {"id.pad"};
    fake.windows = {Numbers{7}, {7}, {}};
    fake.answers.assign(5, NewWindowRequest::unreachable());
    fake.answers.push_back(NewWindowRequest::pressed("New Window"));
    auto flow = LaunchFlow::make(fake.seams(), fake.say());
    flow->launch(pad, box, bounds);
    fake.runLater();
    EXPECT_EQ(fake.events.back(), "placed");
}

TEST(LaunchFlow, TheNextBoxForAnAppBeginsWhenTheOneBeforeIsPlacedAndAsksQuietly) {
    FakeFlowSeams fake;
    fake.running = {"id.pad"};
    fake.windows = {Numbers{7}, {7}, {}};
    fake.answers = {NewWindowRequest::pressed("New Window"), NewWindowRequest::pressed("New Window")};
    fake.holds = {"place"};
    auto flow = LaunchFlow::make(fake.seams(), fake.say());
    flow->launch(pad, box, bounds);
    fake.launcherOpen = true;
    ++fake.opens;
    flow->launch(pad, Rect{600, 120, 400, 300}, bounds);
    EXPECT_EQ(fake.logs.back(), "pad is still being opened for an earlier box; this box waits for that");
    EXPECT_EQ(fake.events.back(), "close");
    ASSERT_EQ(fake.heldPlacings.size(), 1u);
    fake.events.clear();
    fake.launcherOpen = false;
    fake.heldPlacings.front()(PlacerOutcome::placed);
    EXPECT_EQ(fake.events, (Strings{"placed", "read", "ask", "place new window beside {7} old {7} brought forward"}));
    EXPECT_EQ(fake.placings.back().box, (Rect{600, 120, 400, 300}));
}

TEST(LaunchFlow, WhenTheBoxUnderWayFailsEveryWaitingBoxSaysSoAndOnlyOneBeepsWhenNothingWasSaid) {
    const struct {
        PlacerOutcome first;
        int waiting;
        Strings said;
    } cases[] = {
        {PlacerOutcome::noWindowInTime, 2,
         {"says noWindowInTime for pad in 100 with a beep", "says waitedForAnother for pad in 201",
          "says waitedForAnother for pad in 202"}},
        {PlacerOutcome::other, 1, {"says waitedForAnother for pad in 201 with a beep"}},
    };
    for (const auto& c : cases) {
        FakeFlowSeams fake;
        fake.holds = {"place"};
        auto flow = LaunchFlow::make(fake.seams(), fake.say());
        flow->launch(pad, box, bounds);
        for (int i = 1; i <= c.waiting; ++i) {
            fake.launcherOpen = true;
            flow->launch(pad, Rect{200.0 + i, 0, 300, 200}, bounds);
        }
        fake.events.clear();
        fake.heldPlacings.front()(c.first);
        EXPECT_EQ(fake.events, c.said);
        EXPECT_EQ(fake.logs.back(), std::to_string(c.waiting) +
                                        " box(es) that waited for it dropped: its window was not placed for the box before");
        EXPECT_TRUE(flow->queue().underWay().empty());
    }
}

TEST(LaunchFlow, AnAppWithoutIdentifierIsNeverHeld) {
    FakeFlowSeams fake;
    fake.withoutIdentifier = {pad};
    fake.holds = {"place"};
    auto flow = LaunchFlow::make(fake.seams(), fake.say());
    flow->launch(pad, box, bounds);
    fake.launcherOpen = true;
    flow->launch(pad, box, bounds);
    EXPECT_EQ(fake.placings.size(), 2u);
    EXPECT_EQ(flow->placingsUnderWay(), 2u);
    flow->endAll();
    EXPECT_EQ(fake.ends, 2);
    for (auto& done : fake.heldPlacings) done(PlacerOutcome::other);
    EXPECT_EQ(flow->placingsUnderWay(), 0u);
}

TEST(LaunchFlow, ASecondReturnWhileTheWindowsAreReadIsIgnoredAndAClosedBoxOpensNothing) {
    FakeFlowSeams fake;
    fake.running = {"id.pad"};
    fake.holds = {"read"};
    auto flow = LaunchFlow::make(fake.seams(), fake.say());
    flow->launch(pad, box, bounds);
    EXPECT_EQ(flow->readingFor(), 1);
    flow->launch(pad, box, bounds);
    EXPECT_EQ(flow->launchCount(), 1);
    EXPECT_EQ(fake.events, Strings{"read"});
    fake.launcherOpen = false;  // the user closed the launcher
    fake.heldReads.front()(Numbers{7}, {7}, {});
    EXPECT_FALSE(flow->readingFor());
    EXPECT_EQ(fake.events, Strings{"read"});
    EXPECT_EQ(fake.logs, Strings{"the box was closed while pad's windows were read; nothing was opened"});
    EXPECT_TRUE(flow->queue().underWay().empty());
}

TEST(LaunchFlow, AnAppTheTestBuildRefusesIsNotAccepted) {
    FakeFlowSeams fake;
    fake.refused = {pad};
    auto flow = LaunchFlow::make(fake.seams(), fake.say());
    flow->launch(pad, box, bounds);
    EXPECT_EQ(fake.events, Strings{"beep"});
    EXPECT_EQ(flow->launchCount(), 0);
}

TEST(LaunchFlow, APlacerMayActivateOnlyForTheNewestBoxWhileNoBoxIsInUse) {
    FakeFlowSeams fake;
    fake.holds = {"place"};
    auto flow = LaunchFlow::make(fake.seams(), fake.say());
    flow->launch(pad, box, bounds);
    const auto first = fake.placings.at(0).mayActivate;
    const struct {
        bool launcherOpen, drawing, may;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        fake.launcherOpen = c.launcherOpen;
        fake.drawing = c.drawing;
        EXPECT_EQ(first(), c.may) << "launcher open " << c.launcherOpen << ", drawing " << c.drawing;
    }
    fake.launcherOpen = true;
    fake.drawing = false;
    flow->launch("/apps/other.desktop", box, bounds);
    fake.launcherOpen = false;
    EXPECT_FALSE(first()) << "an older box may activate after a newer one was launched";
    EXPECT_TRUE(fake.placings.at(1).mayActivate());
    flow.reset();
    EXPECT_TRUE(first()) << "a flow that is gone stands in no one's way";
}

}  // namespace
}  // namespace ulv::zentrel
