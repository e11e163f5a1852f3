// The hub keeper's stories over its seams: quits, crashes, restarts within a minute, power-off, a
// hub started again by someone else, and the start with the app.
#include "CommonKit/Life/HubKeeper.h"

#include "CommonKit/Life/Log.h"
#include "TestSupport/LogFile.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::LogFile;

const std::string started = "Ulvastra went without quitting: started again, to start this app again should it crash";
const std::string leftAlone = "Ulvastra went without quitting again within a minute of being started: left for the user";

struct World {
    World() {
        seams.runningHubs = [this] { return hubs; };
        seams.openHub = [this] {
            ++opened;
            if (openWorks) hubs = {static_cast<std::int32_t>(900 + opened)};
            return openWorks;
        };
        seams.after = [this](double delay, std::function<void()> action) {
            EXPECT_EQ(delay, 1);
            waiting.push_back(std::move(action));
        };
        seams.now = [this] { return Uptime{clock}; };
        seams.watchHubs = [this](std::function<void()> handler) {
            changed = std::move(handler);
            return Subscription([] {});
        };
        seams.hearQuitting = [this](std::function<void()> handler) {
            quitting = std::move(handler);
            return Subscription([] {});
        };
        seams.hearPowerOff = [this](std::function<void()> handler) {
            powerOff = std::move(handler);
            return Subscription([] {});
        };
    }

    // The hub ends; a second later the keeper decides.
    void hubEnds(bool saidQuitting = false) {
        if (saidQuitting) quitting();
        hubs.clear();
        changed();
        clock += 1;
        auto actions = std::move(waiting);
        waiting.clear();
        for (auto& action : actions) action();
    }

    HubKeeper::Seams seams;
    std::set<std::int32_t> hubs{500};
    bool openWorks = true;
    int opened = 0;
    double clock = 5000;
    std::vector<std::function<void()>> waiting;
    std::function<void()> changed, quitting, powerOff;
};

TEST(HubKeeper, aHubThatQuitsFromItsMenuIsLeftStoppedSilently) {
    LogFile logFile{Log::setFile};
    World world;
    HubKeeper keeper(world.seams, true);
    keeper.start();
    world.hubEnds(true);
    EXPECT_EQ(world.opened, 0);
    EXPECT_EQ(logFile.text(), "");
}

TEST(HubKeeper, aCrashRestartsTheHubASecondOneWithinAMinuteIsLeftALaterOneRestartsAgain) {
    LogFile logFile{Log::setFile};
    World world;
    HubKeeper keeper(world.seams, true);
    keeper.start();

    world.hubEnds();
    EXPECT_EQ(world.opened, 1);
    EXPECT_EQ(keeper.restarts(), 1);
    EXPECT_NE(logFile.text().find(started), std::string::npos);

    world.changed();  // the restarted hub is seen running
    world.clock += 20;
    world.hubEnds();
    EXPECT_EQ(world.opened, 1);
    EXPECT_NE(logFile.text().find(leftAlone), std::string::npos);

    world.hubs = {777};
    world.changed();
    world.clock += 60;
    world.hubEnds();
    EXPECT_EQ(world.opened, 2);
    EXPECT_EQ(keeper.restarts(), 2);
}

TEST(HubKeeper, noRestartAndNoLineWhileTheComputerPowersOff) {
    LogFile logFile{Log::setFile};
    World world;
    HubKeeper keeper(world.seams, true);
    keeper.start();
    world.powerOff();
    world.clock += 298;  // the keeper decides a second after the end, still within 300 s
    world.hubEnds();
    EXPECT_EQ(world.opened, 0);
    EXPECT_EQ(logFile.text(), "");
}

TEST(HubKeeper, aHubStartedAgainByAnotherWithinTheSecondIsLeftAsItIs) {
    World world;
    HubKeeper keeper(world.seams, true);
    keeper.start();
    world.hubs.clear();
    world.changed();
    world.hubs = {600};
    for (auto& action : world.waiting) action();
    EXPECT_EQ(world.opened, 0);
}

TEST(HubKeeper, aRestartThatCannotStartTheHubIsNeitherCountedNorLogged) {
    LogFile logFile{Log::setFile};
    World world;
    world.openWorks = false;
    HubKeeper keeper(world.seams, true);
    keeper.start();
    world.hubEnds();
    EXPECT_EQ(world.opened, 1);
    EXPECT_EQ(keeper.restarts(), 0);
    EXPECT_EQ(logFile.text().find(started), std::string::npos);
}

TEST(HubKeeper, noHubKnownToRunIsOnlyRecordedWhenOneStarts) {
    World world;
    world.hubs.clear();
    HubKeeper keeper(world.seams, true);
    keeper.start();
    world.hubs = {42};
    world.changed();
    EXPECT_TRUE(world.waiting.empty());
    world.hubEnds();
    EXPECT_EQ(world.opened, 1);
}

TEST(HubKeeper, aDevelopmentAppWatchesNothing) {
    World world;
    HubKeeper keeper(world.seams, false);
    keeper.start();
    EXPECT_FALSE(world.changed);
    EXPECT_FALSE(HubKeeper::startHubWith(world.seams, false, false));
}

struct StartCase {
    const char* what;
    bool release;
    bool isHub;
    bool hubRuns;
    bool openWorks;
    bool starts;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }

class StartWithApp : public testing::TestWithParam<StartCase> {};

TEST_P(StartWithApp, startsTheHubOnlyForAReleaseAppWhenNoneRuns) {
    const auto& c = GetParam();
    LogFile logFile{Log::setFile};
    World world;
    if (!c.hubRuns) world.hubs.clear();
    world.openWorks = c.openWorks;
    EXPECT_EQ(HubKeeper::startHubWith(world.seams, c.release, c.isHub), c.starts);
    EXPECT_EQ(logFile.text().find("Ulvastra was not running: started with this app") != std::string::npos, c.starts);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartWithApp,
                         testing::Values(StartCase{"release, no hub", true, false, false, true, true},
                                         StartCase{"release, hub runs", true, false, true, true, false},
                                         StartCase{"release, hub cannot start", true, false, false, false, false},
                                         StartCase{"development", false, false, false, true, false},
                                         StartCase{"the hub itself", true, true, false, true, false}));

}  // namespace
}  // namespace ulv
