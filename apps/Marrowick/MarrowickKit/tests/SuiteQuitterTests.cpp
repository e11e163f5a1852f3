// The staged quitter over processes that heed a request, only SIGTERM, or nothing, on a fake clock.
#include "QuitFixture.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Heeds = QuitFixture::Heeds;
using Suite::App;

struct SuiteQuitterTest : ::testing::Test, QuitFixture {
    std::optional<std::vector<std::string>> result;
    double endedAfter = -1;
    Date started = clock.now();
    std::unique_ptr<SuiteQuitter> quitter = std::make_unique<SuiteQuitter>(seams());

    void run(SuiteSetup::QuitPlan plan) {
        quitter->run(std::move(plan), [this](std::vector<std::string> names) {
            result = std::move(names);
            endedAfter = clock.now().since(started);
        });
    }
};

TEST_F(SuiteQuitterTest, AnEmptyPlanIsDoneBeforeRunReturnsAndLeavesTheCountOfWorkingRuns) {
    run({});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->empty());
    EXPECT_FALSE(SuiteQuitter::isWorking());
}

struct OneCopy {
    const char* name;
    Heeds heeds;
    std::vector<std::string> stillRunning;
    std::size_t sigterms;
    double endsAfter;  // seconds from the start
};

struct OneCopyTest : SuiteQuitterTest, ::testing::WithParamInterface<OneCopy> {};

TEST_P(OneCopyTest, TheStageEndsWithItsProcessOrThirtySecondsAfterItsRequest) {
    const auto& c = GetParam();
    runs(10, c.heeds);
    run({{quit(10, App::orrelan)}});
    EXPECT_TRUE(SuiteQuitter::isWorking());
    clock.advance(14.9);
    EXPECT_TRUE(signalled.empty()) << "SIGTERM before the time-out";
    clock.advance(60);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, c.stillRunning);
    EXPECT_EQ(saidCount("setup: Quistel has not quit after 15 s: sent SIGTERM"), c.sigterms);
    EXPECT_EQ(signalled.size(), c.sigterms);
    EXPECT_DOUBLE_EQ(endedAfter, c.endsAfter);
    EXPECT_FALSE(SuiteQuitter::isWorking());
}

INSTANTIATE_TEST_SUITE_P(Copies, OneCopyTest,
                         ::testing::Values(OneCopy{"quitsWhenAsked", Heeds::ask, {}, 0, 1},
                                           OneCopy{"quitsOnSIGTERM", Heeds::sigterm, {}, 1, 16},
                                           OneCopy{"heedsNothing", Heeds::nothing, {"Quistel"}, 1, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SuiteQuitterTest, EveryCopyIsAskedOnceWithItsLogLineAndNoPlanBeginsWithSIGTERM) {
    runs(10, Heeds::ask);
    runs(11, Heeds::ask);
    run({{quit(10, App::hub, SuiteSetup::Way::politeQuit)}, {quit(11, App::fennic)}});
    EXPECT_EQ(asked, (std::vector<std::int32_t>{10})) << "the second stage began before the first ended";
    clock.advance(1);
    EXPECT_EQ(asked, (std::vector<std::int32_t>{10, 11}));
    EXPECT_EQ(saidCount("setup: quitting Ulvastra (an older installed copy, com.quembly.marrowick) by politeQuit"), 1u);
    EXPECT_EQ(saidCount("setup: quitting Dulmere (an older installed copy, com.quembly.fennic) by quitRestoring"), 1u);
    clock.advance(1);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->empty());
    EXPECT_TRUE(signalled.empty());
}

TEST_F(SuiteQuitterTest, AStageOfCopiesGoneAlreadyStillAsksThemAndEndsAtTheNextTurn) {
    run({{quit(10, App::orrelan), quit(11, App::kestley)}});
    EXPECT_FALSE(result) << "ended inside the call";
    EXPECT_EQ(asked.size(), 2u);
    clock.advance(0);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->empty());
}

TEST_F(SuiteQuitterTest, TheFirstStagesTimerFiringDuringTheSecondStageChangesNothing) {
    runs(10, Heeds::ask);
    runs(11, Heeds::nothing);
    run({{quit(10, App::gorrish)}, {quit(11, App::orrelan)}});
    clock.advance(15);  // stage 1's timer is due now; stage 2 began at 1 s
    EXPECT_TRUE(signalled.empty()) << "the stale timer of stage 1 signalled stage 2's copy";
    clock.advance(1);
    EXPECT_EQ(signalled, (std::vector<std::int32_t>{11}));
    clock.advance(14.9);
    EXPECT_FALSE(result);
    clock.advance(0.1);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (std::vector<std::string>{"Quistel"}));
}

TEST_F(SuiteQuitterTest, TwoCopiesOfOneAppThatNeverQuitAreNamedTwiceInPlanOrderAcrossStages) {
    runs(10, Heeds::nothing);
    runs(11, Heeds::nothing);
    runs(12, Heeds::nothing);
    run({{quit(12, App::gorrish)}, {quit(10, App::fennic), quit(11, App::fennic)}});
    clock.advance(100);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (std::vector<std::string>{"Tamsory", "Dulmere", "Dulmere"}));
}

TEST_F(SuiteQuitterTest, WorkingCountsEveryRunUnderWayInAllQuitters) {
    runs(10, Heeds::ask);
    runs(20, Heeds::sigterm);
    SuiteQuitter other(seams());
    bool otherDone = false;
    run({{quit(10, App::orrelan)}});
    other.run({{quit(20, App::kestley)}}, [&](std::vector<std::string>) { otherDone = true; });
    EXPECT_EQ(SuiteQuitter::working(), 2);
    clock.advance(1);
    EXPECT_EQ(SuiteQuitter::working(), 1);
    clock.advance(20);
    EXPECT_TRUE(otherDone);
    EXPECT_EQ(SuiteQuitter::working(), 0);
}

TEST_F(SuiteQuitterTest, AQuitterReleasedMidStageNeverReports) {
    runs(10, Heeds::ask);
    run({{quit(10, App::orrelan)}});
    quitter.reset();
    clock.advance(40);
    EXPECT_FALSE(result);
    EXPECT_TRUE(watchers.empty()) << "a watch outlived its quitter";
}

}  // namespace
}  // namespace ulv::marrowick
