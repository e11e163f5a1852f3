// The hub keeper's live side on a private desktop: the built hub found in the user's Applications
// folder and started detached, its end seen on the session bus, and its restart after a crash.
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/HubKeeper.h"
#include "CommonKit/Life/Log.h"
#include "Platform/Notices/BusName.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/LogFile.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace ulv {
namespace {

namespace fs = std::filesystem;

class HubKeeperLive : public testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        home.enter();
        hub = Suite::hub() + ".x" + home.unique();
        fs::create_directories(sandbox / "home/Applications");
        // The hub under an identifier of its own: programs of other tests run under the hub's.
        ASSERT_TRUE(test::TemporaryBundle::copy(std::string(ULV_SOURCE_DIR) + "/apps/Marrowick/build/Ulvastra.app",
                                          (sandbox / "home/Applications/Ulvastra.app").string(), hub));
        seams = HubKeeper::Seams::live(hub);
    }
    void TearDown() override {
        for (auto pid : seams.runningHubs()) ::kill(pid, SIGKILL);
    }

    test::Sandbox home{"hub-keeper"};
    fs::path sandbox = home.path();
    std::string hub;
    HubKeeper::Seams seams;
};

TEST_F(HubKeeperLive, startsTheHubWithTheAppAndAgainAfterItCrashes) {
    test::LogFile logFile{Log::setFile};
    ASSERT_TRUE(seams.runningHubs().empty());
    ASSERT_TRUE(HubKeeper::startHubWith(seams, true, false));
    EXPECT_NE(logFile.text().find("Ulvastra was not running: started with this app"), std::string::npos);
    ASSERT_TRUE(test::runUntil([&] { return !seams.runningHubs().empty(); }));
    // Its bus name, by which the keeper sees it go, is claimed once it has started.
    ASSERT_TRUE(test::runUntil([&] { return BusName::isClaimed(hub); }));

    EXPECT_TRUE(HubPresence::isRunning(hub));
    int presenceChanges = 0;
    auto presence = HubPresence::watch([&] { ++presenceChanges; }, hub);

    HubKeeper keeper(seams, true);
    keeper.start();
    const auto first = seams.runningHubs();
    for (auto pid : first) ::kill(pid, SIGKILL);
    ASSERT_TRUE(test::runUntil([&] { return keeper.restarts() == 1; }, 30)) << logFile.text();
    EXPECT_GE(presenceChanges, 1);
    EXPECT_NE(logFile.text().find("Ulvastra went without quitting: started again"), std::string::npos);
    ASSERT_TRUE(test::runUntil([&] {
        auto now = seams.runningHubs();
        return !now.empty() && now != first;
    }));
}

TEST_F(HubKeeperLive, aHubThatCannotBeFoundIsNotStartedAndNothingIsLogged) {
    test::LogFile logFile{Log::setFile};
    fs::remove_all(sandbox / "home/Applications/Ulvastra.app");
    EXPECT_FALSE(HubKeeper::startHubWith(seams, true, false));
    EXPECT_EQ(logFile.text(), "");
}

}  // namespace
}  // namespace ulv
