// The hub keeper's live side on a private desktop: the built hub found in the user's Applications
// folder and started detached, its end seen on the session bus, and its restart after a crash.
#include "CommonCore/Suite.h"
#include "CommonKit/HubKeeper.h"
#include "CommonKit/Log.h"
#include "Platform/Notices/BusName.h"
#include "Platform/PropertyList/PropertyList.h"
#include "../LogFileForTests.h"
#include "../MainLoopForTests.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>

namespace ulv {
namespace {

namespace fs = std::filesystem;

class HubKeeperLive : public testing::Test {
protected:
    void SetUp() override {
        testing_loop::ensureApplication();
        char folder[] = "/tmp/hub-keeper-XXXXXX";
        sandbox = ::mkdtemp(folder);
        hub = Suite::hub() + ".x" + sandbox.filename().string().substr(11);
        for (auto [variable, sub] : {std::pair{"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_STATE_HOME", "state"},
                                     {"XDG_DATA_HOME", "data"}, {"XDG_RUNTIME_DIR", "run"}}) {
            fs::create_directories(sandbox / sub);
            ::setenv(variable, (sandbox / sub).c_str(), 1);
        }
        fs::permissions(sandbox / "run", fs::perms::owner_all);
        fs::create_directories(sandbox / "home/Applications");
        const auto bundle = sandbox / "home/Applications/Ulvastra.app";
        fs::copy(std::string(ULV_SOURCE_DIR) + "/apps/Marrowick/build/Ulvastra.app", bundle, fs::copy_options::recursive);
        // The hub under an identifier of its own: programs of other tests run under the hub's.
        std::ifstream in(bundle / "Contents/Info.plist");
        std::stringstream text;
        text << in.rdbuf();
        auto info = PropertyList::read(text.str());
        ASSERT_TRUE(info && info->asDictionary());
        auto changed = *info->asDictionary();
        changed["CFBundleIdentifier"] = Plist(hub);
        std::ofstream(bundle / "Contents/Info.plist", std::ios::trunc) << PropertyList::writeXml(Plist(changed)).value();
        seams = HubKeeper::Seams::live(hub);
    }
    void TearDown() override {
        for (auto pid : seams.runningHubs()) ::kill(pid, SIGKILL);
        std::error_code ignored;
        fs::remove_all(sandbox, ignored);
    }

    fs::path sandbox;
    std::string hub;
    HubKeeper::Seams seams;
};

TEST_F(HubKeeperLive, startsTheHubWithTheAppAndAgainAfterItCrashes) {
    testing_log::LogFile logFile;
    ASSERT_TRUE(seams.runningHubs().empty());
    ASSERT_TRUE(HubKeeper::startHubWith(seams, true, false));
    EXPECT_NE(logFile.text().find("Ulvastra was not running: started with this app"), std::string::npos);
    ASSERT_TRUE(testing_loop::runUntil([&] { return !seams.runningHubs().empty(); }));
    // Its bus name, by which the keeper sees it go, is claimed once it has started.
    ASSERT_TRUE(testing_loop::runUntil([&] { return BusName::isClaimed(hub); }));

    EXPECT_TRUE(HubPresence::isRunning(hub));
    int presenceChanges = 0;
    auto presence = HubPresence::watch([&] { ++presenceChanges; }, hub);

    HubKeeper keeper(seams, true);
    keeper.start();
    const auto first = seams.runningHubs();
    for (auto pid : first) ::kill(pid, SIGKILL);
    ASSERT_TRUE(testing_loop::runUntil([&] { return keeper.restarts() == 1; }, 30)) << logFile.text();
    EXPECT_GE(presenceChanges, 1);
    EXPECT_NE(logFile.text().find("Ulvastra went without quitting: started again"), std::string::npos);
    ASSERT_TRUE(testing_loop::runUntil([&] {
        auto now = seams.runningHubs();
        return !now.empty() && now != first;
    }));
}

TEST_F(HubKeeperLive, aHubThatCannotBeFoundIsNotStartedAndNothingIsLogged) {
    testing_log::LogFile logFile;
    fs::remove_all(sandbox / "home/Applications/Ulvastra.app");
    EXPECT_FALSE(HubKeeper::startHubWith(seams, true, false));
    EXPECT_EQ(logFile.text(), "");
}

}  // namespace
}  // namespace ulv
