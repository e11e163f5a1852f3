// How the hub judges an app that went, over the managed apps and the in-memory seams.
#include "HubFixture.h"

namespace ulv::marrowick {
namespace {

struct GoingsTest : HubFixture {
    // Dulmere and Quistel run, both understanding commands.
    void SetUp() override {
        speaking(fennic());
        speaking(orrelan());
        start(fennic(), 40, false);
        start(orrelan(), 50, false);
        startUp();
    }
    std::size_t fennicOpens() const {
        return std::count_if(workspace->opened.begin(), workspace->opened.end(),
                             [](const auto& o) { return o.bundle.find("Dulmere") != std::string::npos; });
    }
    void reportCrash(std::int32_t pid) {
        auto* search = searches.of(pid);
        ASSERT_NE(search, nullptr);
        search->found(CrashNotice{clock->now(), "/crash/Fennic-2026-12-27.ips"});
    }
    bool isOn(const ManagedApp& app) const {
        const auto on = settings.appsOn();
        return on && std::find(on->begin(), on->end(), app.bundleID) != on->end();
    }
};

TEST_F(GoingsTest, DulmereCrashingIsStartedAgainOnceWithinSixtySecondsAndAgainAfterThem) {
    end(40);
    EXPECT_EQ(fennicOpens(), 0u) << "judged before the grace for a late quitting notice";
    clock->advance(Goings::quitNoticeGrace);
    EXPECT_TRUE(loggedLine("Dulmere went without quitting as asked: taken as ended, not quit; it stays on"));
    EXPECT_TRUE(loggedLine("Dulmere started again after it went without quitting, to bring back the windows it kept out of sight"));
    EXPECT_EQ(fennicOpens(), 1u);
    start(fennic(), 41);
    reportCrash(40);
    EXPECT_FALSE(apps->status(fennic()).crashedAt) << "recorded the crash of an app that runs again";

    clock->advance(30);
    end(41);
    clock->advance(Goings::quitNoticeGrace);
    EXPECT_EQ(fennicOpens(), 1u) << "started again twice within 60 s";
    reportCrash(41);
    EXPECT_TRUE(apps->status(fennic()).crashedAt);
    EXPECT_TRUE(isOn(fennic()));

    clock->advance(60);
    start(fennic(), 42);
    EXPECT_FALSE(apps->status(fennic()).crashedAt) << "a crash shows while the app runs again";
    end(42);
    clock->advance(Goings::quitNoticeGrace);
    EXPECT_EQ(fennicOpens(), 2u);
}

struct Notice {
    const char* name;
    double before;  // seconds of the notice before the end; negative: after it
    bool notTheUsers;
    bool on;        // stays on afterwards
    bool restarted;
};

struct QuittingNoticeTest : GoingsTest, ::testing::WithParamInterface<Notice> {};

TEST_P(QuittingNoticeTest, AQuittingNoticeCountsFromThirtySecondsBeforeTheEndToOneSecondAfterIt) {
    const auto& c = GetParam();
    const auto say = [&] {
        messenger->deliver(ControlProtocol::quittingChannel(fennic().bundleID),
                           c.notTheUsers ? Plist::Dictionary{{std::string(ControlProtocol::Quitting::notTheUsers), Plist(true)}}
                                         : Plist::Dictionary{});
    };
    if (c.before >= 0) {
        say();
        clock->advance(c.before);
        end(40);
    } else {
        end(40);
        clock->advance(-c.before);
        say();
    }
    clock->advance(Goings::quitNoticeGrace);
    EXPECT_EQ(isOn(fennic()), c.on);
    EXPECT_EQ(loggedLine("Dulmere quit: it is off"), !c.on);
    EXPECT_EQ(fennicOpens(), c.restarted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuittingNoticeTest,
                         ::testing::Values(Notice{"usersQuit30sBefore", 30, false, false, false},
                                           Notice{"usersQuit31sBefore", 31, false, true, true},
                                           Notice{"usersQuitWithinTheGrace", -0.5, false, false, false},
                                           Notice{"forTheSuite", 1, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoingsTest, AQuittingNoticeAnotherProgramPostsInTheAppsNameDoesNotMakeItsCrashLookDeliberate) {
    messenger->deliverForged(ControlProtocol::quittingChannel(fennic().bundleID));
    end(40);
    clock->advance(Goings::quitNoticeGrace);
    EXPECT_TRUE(isOn(fennic()));
    EXPECT_EQ(fennicOpens(), 1u);
}

TEST_F(GoingsTest, AQuitTheHubAskedTurnsTheAppOffAndACrashFoundThenIsRecordedButStartsNothing) {
    apps->quit(fennic());
    end(40);
    EXPECT_FALSE(isOn(fennic()));
    reportCrash(40);
    EXPECT_FALSE(isOn(fennic()));
    EXPECT_EQ(fennicOpens(), 0u);
    EXPECT_TRUE(apps->status(fennic()).crashedAt);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find(", as it was quitting; Linux's report: Fennic-2026-12-27.ips"), std::string::npos)
        << logged.back();
}

TEST_F(GoingsTest, AppsThatGoWithinTheHundredTwentySecondsOfPowerOffStayOnAndAreNotStartedAgain) {
    workspace->powerOff();
    clock->advance(119);
    end(40);
    reportCrash(40);
    EXPECT_TRUE(isOn(fennic()));
    EXPECT_EQ(fennicOpens(), 0u);
    EXPECT_TRUE(apps->status(fennic()).crashedAt);
    clock->advance(1);
    messenger->deliver(ControlProtocol::quittingChannel(orrelan().bundleID));
    end(50);
    EXPECT_FALSE(isOn(orrelan())) << "still taken as powering off after 120 s";
}

TEST_F(GoingsTest, NothingIsStartedAgainWhileTheSuiteIsQuitForSetup) {
    neighbours.suiteIsQuitting = true;
    end(40);
    clock->advance(Goings::quitNoticeGrace);
    EXPECT_TRUE(loggedLine("Dulmere not started again: the suite is being updated, set up or removed"));
    EXPECT_EQ(fennicOpens(), 0u);
    EXPECT_FALSE(apps->goings().mayStartForSetup(fennic()));
}

TEST_F(GoingsTest, AnAppThatEndedUnaskedIsStartedForSetupOnlySixtySecondsLater) {
    end(50);
    clock->advance(30);
    apps->startForSetup(orrelan());
    EXPECT_TRUE(workspace->opened.empty());
    clock->advance(31);
    apps->startForSetup(orrelan());
    ASSERT_EQ(workspace->opened.size(), 1u);
    start(orrelan(), 51);
    messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_EQ(notified(orrelan()), (std::vector<std::string>{"report"}));
}

TEST_F(GoingsTest, APermissionsPageRestartOpensTheAppAgainOnceItQuitForTheSuiteAndGivesUpAfterSixtySeconds) {
    apps->restart(orrelan());
    EXPECT_EQ(notified(orrelan()), (std::vector<std::string>{"quit-restoring"}));
    messenger->deliver(ControlProtocol::quittingChannel(orrelan().bundleID),
                       {{std::string(ControlProtocol::Quitting::notTheUsers), Plist(true)}});
    end(50);
    EXPECT_EQ(workspace->opened.size(), 1u);
    start(orrelan(), 51);
    apps->restart(orrelan());
    clock->advance(Goings::restartGivenUpAfter);
    EXPECT_TRUE(loggedLine("Quistel has not quit 60 s after its restart was asked: not restarted"));
}

TEST_F(GoingsTest, TheHubsQuitTakesEachSearchsLastLook) {
    end(50);
    clock->advance(Goings::quitNoticeGrace);
    searches.of(50)->atTheEnd = CrashNotice{clock->now(), "/crash/Orrelan.ips"};
    apps->hubWillQuit();
    EXPECT_TRUE(searches.of(50)->finished);
    EXPECT_TRUE(apps->status(orrelan()).crashedAt);
    searches.of(50)->found(CrashNotice{clock->now(), "/crash/Orrelan-again.ips"});
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("quit unexpectedly") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace ulv::marrowick

namespace ulv::marrowick {
namespace {

TEST_F(HubFixture, AnAppThatNeverSaysWhenItQuitsIsOffAtOnceAndOnAgainWhenItsCrashTurnsUp) {
    install(orrelan());  // publishes no protocol version
    start(orrelan(), 50, false);
    startUp();
    end(50);
    EXPECT_EQ(settings.appsOn(), (std::vector<std::string>{}));
    EXPECT_TRUE(loggedLine("Quistel quit: it is off"));
    searches.of(50)->found(CrashNotice{clock->now(), "/crash/Orrelan.ips"});
    EXPECT_EQ(settings.appsOn(), (std::vector<std::string>{orrelan().bundleID}));
    EXPECT_TRUE(workspace->opened.empty()) << "only the apps that hide windows are started again";
}

}  // namespace
}  // namespace ulv::marrowick
