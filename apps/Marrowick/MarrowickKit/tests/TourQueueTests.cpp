// The tour queue over hand-made statuses and a recording send: one tour at a time, the hub tour and
// the finale in their order, retries of an app that cannot be reached, the 5 s check, resets.
#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickKit/Seams/MemorySeams.h"
#include "MarrowickKit/Tours/TourQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace ulv::marrowick {
namespace {

using Command = ControlProtocol::Command;

struct TourQueueTest : ::testing::Test {
    MemoryClock clock;
    ManagedApp gorrish = ManagedApp::of(Suite::App::gorrish, "", std::nullopt);
    ManagedApp fennic = ManagedApp::of(Suite::App::fennic, "", std::nullopt);
    ManagedApp orrelan = ManagedApp::of(Suite::App::orrelan, "", std::nullopt);
    std::map<std::string, AppStatus> statuses;
    struct Sent {
        Command command;
        std::string to;
        CommandSender::Reply reply;
    };
    std::vector<Sent> sent;
    std::vector<std::string> switchedOn, resetsLeft, logged, hubCalls;
    bool hubTourShows = false;
    std::unique_ptr<HubTourQueue> queue;

    void make(std::vector<ManagedApp> catalogue) {
        TourQueue::Source source{
            catalogue,
            [this](const ManagedApp& app) { return statuses[app.bundleID]; },
            [this](Command command, const ManagedApp& app, CommandSender::Reply reply) {
                sent.push_back({command, app.bundleID, std::move(reply)});
            },
            [this](const ManagedApp& app) { resetsLeft.push_back(app.bundleID); },
            [this](const ManagedApp& app) { switchedOn.push_back(app.bundleID); },
        };
        queue = std::make_unique<HubTourQueue>(source, clock, [this](const LogMessage& m) { logged.push_back(m.text()); });
        queue->hub = {[this] { return hubTourShows; },
                      [] { return false; },
                      [this] { hubCalls.push_back("playTour"); },
                      [this] { hubCalls.push_back("playFinale"); },
                      [this] { hubCalls.push_back("resetTour"); },
                      [this] { hubCalls.push_back("resetFinale"); },
                      [](const std::string&) {}};
    }
    void running(const ManagedApp& app, std::optional<std::string> tour = "todo") {
        auto& status = statuses[app.bundleID];
        status.isInstalled = status.isRunning = true;
        status.protocolVersion = 1;
        status.tour = std::move(tour);
    }
    std::vector<std::string> asked() const {
        std::vector<std::string> to;
        for (const auto& s : sent)
            if (s.command == Command::tour)
                to.push_back(s.to);
        return to;
    }
    bool logs(const std::string& line) const { return std::find(logged.begin(), logged.end(), line) != logged.end(); }
};

TEST_F(TourQueueTest, WhileTheHubTourShowsATakenAppWaitsFirstAndIsAskedWhenTheHubTourEndsLater) {
    make({gorrish, fennic, orrelan});
    running(fennic);
    running(orrelan);
    queue->toursWaiting = {orrelan.bundleID};
    hubTourShows = true;
    queue->take(fennic);
    EXPECT_EQ(queue->toursWaiting, (std::vector<std::string>{fennic.bundleID, orrelan.bundleID}));
    EXPECT_TRUE(asked().empty());
    hubTourShows = false;
    queue->hubTourEnded(TourOutcome::later);
    EXPECT_EQ(asked(), (std::vector<std::string>{fennic.bundleID}));
    EXPECT_FALSE(queue->leadsToFinale());
    EXPECT_TRUE(logs("tour: Dulmere's tour asked for"));
}

TEST_F(TourQueueTest, AFinishedHubTourLeadsToGorrishsTourEvenWhenDoneAndThenToTheFinale) {
    make({gorrish, fennic});
    statuses[gorrish.bundleID].isInstalled = true;
    running(fennic);
    queue->toursWaiting = {fennic.bundleID};
    queue->hubTourEnded(TourOutcome::done);
    EXPECT_EQ(queue->toursWaiting.front(), gorrish.bundleID);
    EXPECT_TRUE(queue->leadsToFinale());
    EXPECT_EQ(asked(), (std::vector<std::string>{fennic.bundleID})) << "the running app behind it goes meanwhile";
    queue->appTourEnded(fennic, {{"outcome", Plist("done")}});
    running(gorrish, "done");
    queue->playNext();
    EXPECT_EQ(asked().back(), gorrish.bundleID) << "asked for, so asked whatever its status says";
    queue->appTourEnded(gorrish, {{"outcome", Plist("done")}});
    EXPECT_EQ(hubCalls, (std::vector<std::string>{"resetFinale", "playFinale"}));
    EXPECT_TRUE(logs("tour: Tamsory's ended (done)"));
}

TEST_F(TourQueueTest, WithoutGorrishAFinishedHubTourResetsAndPlaysTheFinaleAtOnce) {
    make({fennic});
    queue->hubTourEnded(TourOutcome::done);
    EXPECT_EQ(hubCalls, (std::vector<std::string>{"resetFinale", "playFinale"}));
    EXPECT_FALSE(queue->leadsToFinale());
}

TEST_F(TourQueueTest, SixNotReachableAnswersInARowAndTheTourIsForgotten) {
    make({fennic});
    running(fennic);
    queue->take(fennic);
    for (int failure = 1; failure <= 6; ++failure) {
        ASSERT_EQ(asked().size(), static_cast<std::size_t>(failure));
        sent.back().reply(LinkFailure::notReachable);
        EXPECT_FALSE(queue->tourShowing);
        clock.advance(HubTourQueue::lookAgainAfter);
    }
    EXPECT_EQ(asked().size(), 6u);
    EXPECT_TRUE(queue->toursWaiting.empty());
    EXPECT_FALSE(queue->toursAsked().contains(fennic.bundleID));
}

TEST_F(TourQueueTest, ATourThatDoesNotBeginWithin5sIsGivenUpUnlessANewerRequestCame) {
    make({fennic});
    running(fennic);
    queue->take(fennic);
    clock.advance(HubTourQueue::beginWithin - 0.5);
    queue->take(fennic);  // while its tour is taken to show: it waits
    queue->appTourEnded(fennic, {});
    ASSERT_EQ(asked().size(), 2u) << "asked again after its end";
    clock.advance(0.5);
    EXPECT_EQ(queue->tourShowing, fennic.bundleID) << "the first request's check does nothing";
    EXPECT_TRUE(logs("tour: Dulmere's ended (?)"));
    clock.advance(HubTourQueue::beginWithin);
    EXPECT_FALSE(queue->tourShowing);
    EXPECT_TRUE(logs("tour: Dulmere's tour did not begin"));
}

TEST_F(TourQueueTest, ATourThatShowsWithin5sStaysShowing) {
    make({fennic});
    running(fennic);
    queue->take(fennic);
    running(fennic, "showing");
    clock.advance(HubTourQueue::beginWithin);
    EXPECT_EQ(queue->tourShowing, fennic.bundleID);
}

TEST_F(TourQueueTest, AnAppWhoseTourIsDoneAndWasNotAskedForIsDroppedOnItsTurn) {
    make({fennic, orrelan});
    running(fennic, "done");
    running(orrelan);
    queue->toursWaiting = {fennic.bundleID, orrelan.bundleID};
    queue->playNext();
    EXPECT_EQ(asked(), (std::vector<std::string>{orrelan.bundleID}));
    EXPECT_TRUE(queue->toursWaiting.empty());
}

TEST_F(TourQueueTest, AnAppNotRunningWaitsWithoutBlockingTheOnesBehindItAndTakeSwitchesItOn) {
    make({fennic, orrelan});
    statuses[fennic.bundleID].isInstalled = true;
    running(orrelan);
    queue->toursWaiting = {orrelan.bundleID};
    queue->take(fennic);
    EXPECT_EQ(switchedOn, (std::vector<std::string>{fennic.bundleID}));
    EXPECT_EQ(asked(), (std::vector<std::string>{orrelan.bundleID}));
    EXPECT_EQ(queue->toursWaiting, (std::vector<std::string>{fennic.bundleID}));
}

TEST_F(TourQueueTest, AnAppNotInstalledIsRefused) {
    make({fennic});
    queue->take(fennic);
    EXPECT_TRUE(queue->toursWaiting.empty());
    EXPECT_TRUE(logs("tour: Dulmere is not installed; its tour is not asked for"));
}

TEST_F(TourQueueTest, ResetAllWhileAnAppsTourShowsLeavesItShowingAndTheHubTourWaitsForItsEnd) {
    make({fennic, orrelan});
    running(fennic);
    queue->take(fennic);
    hubCalls.clear();
    queue->resetAll();
    EXPECT_EQ(queue->tourShowing, fennic.bundleID);
    EXPECT_TRUE(queue->hubTourWaiting());
    EXPECT_EQ(hubCalls, (std::vector<std::string>{"resetTour", "resetFinale"}));
    EXPECT_EQ(resetsLeft, (std::vector<std::string>{orrelan.bundleID})) << "left for the app that does not run";
    EXPECT_EQ(sent.back().command, Command::tourReset);
    EXPECT_TRUE(logs("tour: every tour reset; Ulvastra's plays"));
    queue->appTourEnded(fennic, {{"outcome", Plist("skipped")}});
    EXPECT_EQ(hubCalls.back(), "playTour");
}

TEST_F(TourQueueTest, GorrishEndingWhileItsTourShowsCallsTheFinaleOff) {
    make({gorrish});
    statuses[gorrish.bundleID].isInstalled = true;
    queue->hubTourEnded(TourOutcome::done);
    running(gorrish);
    queue->playNext();
    ASSERT_EQ(queue->tourShowing, gorrish.bundleID);
    EXPECT_FALSE(queue->appsWent({fennic.bundleID}));
    EXPECT_TRUE(queue->appsWent({gorrish.bundleID}));
    EXPECT_FALSE(queue->leadsToFinale());
    queue->playNext();
    EXPECT_TRUE(hubCalls.empty());
}

}  // namespace
}  // namespace ulv::marrowick
