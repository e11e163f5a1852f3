// The uninstall with its live effects in a temporary home: the bundles, content, logs and settings
// files land in the Trash, the apps folder of hidden files with them, their desktop entries go, and a
// removed settings domain is never written again.
#include "MarrowickKit/Uninstall/UninstallSuite.h"

#include "MarrowickKit/Install/DesktopRegistration.h"
#include "MarrowickKit/Places/SuiteFolders.h"
#include "Platform/Places/Places.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;
using Suite::App;

class UninstallLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.enter();
        test::ensureApplication();
    }
    std::string bundle(const std::string& at, App app) {
        fs::create_directories(at + "/Contents/MacOS");
        Plist::Dictionary info{{"CFBundleIdentifier", Plist(Suite::identifier(app, Suite::Flavor::release))},
                               {"CFBundleExecutable", Plist("Program")}, {"CFBundleName", Plist(std::string(Suite::name(app)))}};
        std::ofstream(at + "/Contents/Info.plist") << *PropertyList::writeXml(Plist(info));
        std::ofstream(at + "/Contents/MacOS/Program") << "#!/bin/sh\n";
        fs::permissions(at + "/Contents/MacOS/Program", fs::perms::owner_all);
        EXPECT_EQ(DesktopRegistration::registerBundle(at), std::nullopt);
        return at;
    }

    test::Sandbox sandbox_{"uninstall"};
    std::string trash_ = sandbox_.variables().at("XDG_DATA_HOME") + "/Trash";
    std::string applications_ = sandbox_.path() + "/Applications";
};

TEST_F(UninstallLiveTest, WithExtrasEverythingOfTheSuiteIsInTheTrashAndNothingIsDeleted) {
    const auto hub = bundle(applications_ + "/Ulvastra.app", App::hub);
    const auto dulmere = bundle(applications_ + "/Ulvastra Apps/Dulmere.app", App::fennic);
    std::ofstream(applications_ + "/Ulvastra Apps/.hidden") << "left by a file manager";
    const auto where = UninstallSuite::folders();
    const auto content = *Places::applicationSupport(Suite::rawValue(App::fennic));
    fs::create_directories(content);
    std::ofstream(content + "/boards.json") << "{}";
    const auto domain = Suite::identifier(App::fennic, Suite::Flavor::release);
    ASSERT_EQ(Preferences(domain).setValue("k", Plist("v")), std::nullopt);

    auto effects = UninstallSuite::Effects::live();
    effects.running = [] { return std::vector<SuiteSetup::Running>{}; };
    effects.hubPath = hub;
    effects.ownDomain = Suite::identifier(App::hub, Suite::Flavor::release);
    effects.ownLog = [] { return std::nullopt; };
    effects.stopLogging = [] {};
    effects.turnLoginItemOff = [] { return std::nullopt; };
    std::vector<std::string> told;
    effects.tell = [&](const std::string& title, const std::string& text) { told.push_back(title + ": " + text); };
    bool quit = false;
    effects.quitHub = [&] { quit = true; };
    const auto plan = UninstallSuite::safe(UninstallPlan::make(Suite::Flavor::release, {{App::fennic, dulmere}}, hub, where), where);
    UninstallSuite::run(effects, plan, true);
    ASSERT_TRUE(test::runUntil([&] { return quit; }));

    EXPECT_TRUE(told.empty()) << told.front();
    for (const auto& gone : {hub, dulmere, content, applications_ + "/Ulvastra Apps"}) EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_EQ(test::contentOf(trash_ + "/files/Ulvastra Apps/.hidden"), "left by a file manager");
    EXPECT_EQ(test::contentOf(trash_ + "/files/" + std::string(Suite::rawValue(App::fennic)) + "/boards.json"), "{}");
    EXPECT_TRUE(fs::exists(trash_ + "/files/Dulmere.app/Contents/Info.plist"));
    EXPECT_TRUE(fs::exists(trash_ + "/files/" + domain + ".plist"));
    EXPECT_FALSE(fs::exists(*DesktopRegistration::entryFile(domain))) << "the desktop still lists a trashed app";
    EXPECT_FALSE(fs::exists(*DesktopRegistration::entryFile(*effects.ownDomain)));
    EXPECT_TRUE(Preferences(domain).setValue("k", Plist("again")));
    EXPECT_FALSE(fs::exists(*Places::preferencesFile(domain))) << "a removed domain was written back";
}

}  // namespace
}  // namespace ulv::marrowick
