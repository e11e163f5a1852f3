// Uninstalling over fake effects: what goes to the Trash, which settings go, and what the user is told.
#include "MarrowickKit/Uninstall/UninstallSuite.h"

#include <gtest/gtest.h>

#include <set>

namespace ulv::marrowick {
namespace {

using Suite::App;
using Names = std::vector<std::string>;

const std::string home = "/home/me";
const std::string hub = "/Applications/Ulvastra.app";
const std::string apps = "/Applications/Ulvastra Apps";
const UninstallPlan::Folders places{home + "/.local/share/Ulvastra", home + "/.local/state/Ulvastra/Logs"};
const std::string ownLog = places.logs + "/" + Suite::logFile(Suite::rawValue(App::hub));
const std::string fennicContent = places.content + "/" + std::string(Suite::rawValue(App::fennic));

struct UninstallSuiteTest : ::testing::Test {
    std::set<std::string> files{hub, apps + "/Dulmere.app", apps + "/Quistel.app", fennicContent, ownLog};
    std::set<std::string> refused;
    std::vector<Names> recycled;
    Names removedSettings, told, said, unregistered;
    std::vector<SuiteSetup::Running> running;
    Names stillRunning;
    std::optional<Names> folderHolds = Names{"Mine.app"};
    bool loggingStopped = false, quitHub = false;

    UninstallSuite::Effects effects() {
        UninstallSuite::Effects e;
        e.running = [this] { return running; };
        e.ownPID = 1;
        e.flavor = Suite::Flavor::release;
        e.hubPath = hub;
        e.home = home;
        e.ownDomain = Suite::identifier(App::hub, Suite::Flavor::release);
        e.quit = [this](const SuiteSetup::QuitPlan&, std::function<void(Names)> done) { done(stillRunning); };
        e.removeSettings = [this](const std::string& domain) { removedSettings.push_back(domain); };
        e.exists = [this](const std::string& path) { return files.contains(path); };
        e.ownLog = [] { return ownLog; };
        e.stopLogging = [this] { loggingStopped = true; };
        e.recycle = [this](const Names& paths, std::function<void(std::optional<std::string>)> done) {
            recycled.push_back(paths);
            bool failed = false;
            for (const auto& path : paths) {
                if (refused.contains(path)) failed = true;
                else files.erase(path);
            }
            done(failed ? std::optional<std::string>("The operation couldn't be completed.") : std::nullopt);
        };
        e.contents = [this](const std::string& folder) { return folder == apps ? folderHolds : std::nullopt; };
        e.unregister = [this](const Names& bundles) { unregistered.insert(unregistered.end(), bundles.begin(), bundles.end()); };
        e.turnLoginItemOff = [] { return std::nullopt; };
        e.quitHub = [this] { quitHub = true; };
        e.tell = [this](const std::string& title, const std::string& text) { told.push_back(title + ": " + text); };
        e.say = [this](const LogMessage& message) { said.push_back(message.text()); };
        return e;
    }
    UninstallPlan plan() const {
        return UninstallSuite::safe(UninstallPlan::make(Suite::Flavor::release,
                                                        {{App::fennic, apps + "/Dulmere.app"}, {App::orrelan, apps + "/Quistel.app"}},
                                                        hub, places),
                                    places);
    }
    bool wasRecycled(const std::string& path) const {
        for (const auto& call : recycled)
            if (std::find(call.begin(), call.end(), path) != call.end()) return true;
        return false;
    }
};

TEST_F(UninstallSuiteTest, AnAppThatDoesNotQuitStopsTheUninstallBeforeAnythingIsRemoved) {
    stillRunning = {"Quistel"};
    UninstallSuite::run(effects(), plan(), true);
    EXPECT_TRUE(recycled.empty());
    EXPECT_TRUE(removedSettings.empty());
    EXPECT_FALSE(quitHub);
    EXPECT_EQ(told, (Names{"The suite was not uninstalled: Quistel did not quit. Quit it, then try again."}));
}

TEST_F(UninstallSuiteTest, WithExtrasOffNoSettingsContentOrLogIsTouched) {
    UninstallSuite::run(effects(), plan(), false);
    EXPECT_EQ(recycled, (std::vector<Names>{{apps + "/Quistel.app", apps + "/Dulmere.app"}, {hub}}));
    EXPECT_TRUE(removedSettings.empty());
    EXPECT_FALSE(loggingStopped);
    EXPECT_TRUE(files.contains(ownLog));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(quitHub);
    EXPECT_EQ(unregistered, (Names{apps + "/Quistel.app", apps + "/Dulmere.app", hub}));
}

TEST_F(UninstallSuiteTest, WithExtrasEverySettingGoesTheHubsOwnLastAndItsLogWithItsBundle) {
    UninstallSuite::run(effects(), plan(), true);
    ASSERT_EQ(recycled.size(), 2u);
    EXPECT_TRUE(wasRecycled(fennicContent));
    EXPECT_EQ(recycled[1], (Names{hub, ownLog}));
    EXPECT_TRUE(loggingStopped);
    ASSERT_EQ(removedSettings.size(), 9u);
    EXPECT_EQ(removedSettings.back(), Suite::identifier(App::hub, Suite::Flavor::release));
}

TEST_F(UninstallSuiteTest, AnAppLeftByTheTrashKeepsTheAppsSettingsAndTheClosingTextSaysWhatWasLeft) {
    refused = {apps + "/Quistel.app"};
    UninstallSuite::run(effects(), plan(), true);
    EXPECT_EQ(removedSettings, (Names{Suite::identifier(App::hub, Suite::Flavor::release)}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("Not everything was removed: ")) << told[0];
    EXPECT_NE(told[0].find(apps + "/Quistel.app"), std::string::npos) << told[0];
    EXPECT_TRUE(told[0].ends_with(" The suite kept the settings for the apps it manages and removed its own settings.")) << told[0];
    EXPECT_EQ(std::count(unregistered.begin(), unregistered.end(), apps + "/Quistel.app"), 0) << "the entry of a bundle still there";
    EXPECT_TRUE(quitHub);
}

struct Folder {
    const char* name;
    std::optional<Names> holds;
    bool trashed;
};

TEST_F(UninstallSuiteTest, AnAppsFolderOfHiddenFilesOnlyGoesToTheTrashAndAnyOtherStays) {
    for (const auto& folder : std::vector<Folder>{{"empty", Names{}, true},
                                                  {"hiddenOnly", Names{".DS_Store", ".hidden"}, true},
                                                  {"withAnApp", Names{".hidden", "Mine.app"}, false},
                                                  {"unreadable", std::nullopt, false}}) {
        recycled.clear();
        folderHolds = folder.holds;
        UninstallSuite::run(effects(), plan(), false);
        EXPECT_EQ(wasRecycled(apps), folder.trashed) << folder.name;
    }
}

TEST(UninstallSuiteSafety, ATargetOutsideItsBaseOrABaseFolderItselfIsNeverInThePlan) {
    const UninstallPlan::Folders none{"", "/home/me/.local/state/Ulvastra/Logs"};
    const auto plan = UninstallSuite::safe(UninstallPlan::make(Suite::Flavor::release, {{App::fennic, "Dulmere.app"}}, hub, none), none);
    for (const auto& file : plan.files) EXPECT_TRUE(file.starts_with(none.logs + "/")) << file;
    EXPECT_FALSE(plan.files.empty());
    EXPECT_EQ(plan.apps, (Names{hub})) << "a relative bundle path";
}

}  // namespace
}  // namespace ulv::marrowick
