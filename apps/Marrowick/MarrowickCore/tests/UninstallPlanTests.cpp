// What uninstalling covers, what the confirmation lists, what it quits and what it says is left.
#include "MarrowickCore/Uninstall/UninstallPlan.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Suite::App;
using Strings = std::vector<std::string>;

const UninstallPlan::Folders linuxFolders{"/home/u/.local/share/Ulvastra", "/home/u/.local/state/Ulvastra/Logs"};

TEST(UninstallPlan, BundlesDomainsAndFiles) {
    const auto plan = UninstallPlan::make(Suite::Flavor::release,
                                          {{App::fennic, "/home/u/Applications/Ulvastra Apps/Dulmere.app"},
                                           {App::gorrish, "/Applications/Ulvastra Apps/Tamsory.app"}},
                                          "/Applications/Ulvastra.app", linuxFolders);
    EXPECT_EQ(plan.apps, (Strings{"/Applications/Ulvastra Apps/Tamsory.app",
                                  "/home/u/Applications/Ulvastra Apps/Dulmere.app", "/Applications/Ulvastra.app"}));
    ASSERT_EQ(plan.domains.size(), 9u);
    EXPECT_EQ(plan.domains.front(), "com.quembly.gorrish");
    EXPECT_EQ(plan.domains[7], "com.quembly.marrowick");
    EXPECT_EQ(plan.domains.back(), "com.quembly.marrowick.suite");
    ASSERT_EQ(plan.files.size(), 17u);
    EXPECT_EQ(plan.files.front(), "/home/u/.local/share/Ulvastra/Gorrish");
    EXPECT_EQ(plan.files[7], "/home/u/.local/share/Ulvastra/Marrowick");
    EXPECT_EQ(plan.files[8], "/home/u/.local/state/Ulvastra/Logs/Gorrish.log");
    EXPECT_EQ(plan.files[15], "/home/u/.local/state/Ulvastra/Logs/Marrowick.log");
    EXPECT_EQ(plan.files.back(), "/home/u/.local/state/Ulvastra/Logs/Marrowick");
}

TEST(UninstallPlan, CountsHoldWhateverIsInstalled) {
    const auto plan = UninstallPlan::make(Suite::Flavor::development, {}, "/src/apps/Marrowick/build/Ulvastra.app",
                                          linuxFolders);
    EXPECT_EQ(plan.apps, Strings{"/src/apps/Marrowick/build/Ulvastra.app"});
    EXPECT_EQ(plan.domains.size(), 9u);
    EXPECT_EQ(plan.domains.back(), "com.quembly.marrowick.suite.dev");
    EXPECT_EQ(plan.domains.front(), "com.quembly.gorrish.dev");
    EXPECT_EQ(plan.files.size(), 17u);
}

TEST(UninstallPlan, ATrailingSlashChangesNoFile) {
    const UninstallPlan::Folders slashed{"/home/u/.local/share/Ulvastra/", "/home/u/.local/state/Ulvastra/Logs/"};
    EXPECT_EQ(UninstallPlan::make(Suite::Flavor::release, {}, "/A/Ulvastra.app", slashed).files,
              UninstallPlan::make(Suite::Flavor::release, {}, "/A/Ulvastra.app", linuxFolders).files);
}

TEST(UninstallPlan, Lines) {
    const auto plan = UninstallPlan::make(Suite::Flavor::release,
                                          {{App::fennic, "/home/u/Applications/Ulvastra Apps/Dulmere.app"},
                                           {App::orrelan, "/home/u"}, {App::zentrel, "/opt/Brellide.app"}},
                                          "/Applications/Ulvastra.app", linuxFolders);
    const auto nothing = plan.lines("/home/u", [](const std::string&) { return false; });
    EXPECT_EQ(nothing.always, (Strings{"/opt/Brellide.app", "/home/u", "~/Applications/Ulvastra Apps/Dulmere.app",
                                       "/Applications/Ulvastra.app"}));
    ASSERT_EQ(nothing.alsoRemove.size(), 9u);
    EXPECT_EQ(nothing.alsoRemove.front(), "Settings: com.quembly.gorrish");
    EXPECT_EQ(nothing.alsoRemove.back(), "Settings: com.quembly.marrowick.suite");

    const auto some = plan.lines("/home/u", [](const std::string& path) { return path.ends_with("Fennic.log"); });
    ASSERT_EQ(some.alsoRemove.size(), 10u);
    EXPECT_EQ(some.alsoRemove.back(), "~/.local/state/Ulvastra/Logs/Fennic.log");
}

TEST(UninstallPlan, QuitsCopiesOfTheHubsFlavorButTheHub) {
    using SuiteSetup::Running;
    const std::vector<Running> running{
        {1, "com.quembly.marrowick.dev", std::nullopt}, {2, "com.quembly.fennic", std::nullopt},
        {3, "com.quembly.fennic.dev", std::nullopt},    {4, "com.quembly.marrowick.dev", std::nullopt},
        {5, "com.quembly.gorrish.dev", std::nullopt},   {6, "org.example.x", std::nullopt},
        {7, "com.quembly.zentrel.dev", std::nullopt},
    };
    const auto plan = UninstallPlan::quits(running, 1, Suite::Flavor::development);
    ASSERT_EQ(plan.size(), 2u);
    ASSERT_EQ(plan[0].size(), 1u);
    EXPECT_EQ(plan[0][0].running.pid, 5);
    ASSERT_EQ(plan[1].size(), 2u);
    EXPECT_EQ(plan[1][0], (SuiteSetup::Quit{running[2], App::fennic, SuiteSetup::Kind::development,
                                            SuiteSetup::Way::quitRestoring}));
    EXPECT_EQ(plan[1][1].running.pid, 7);
    const auto release = UninstallPlan::quits(running, 1, Suite::Flavor::release);
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0][0].kind, SuiteSetup::Kind::release);
}

TEST(UninstallPlan, LeftLine) {
    EXPECT_EQ(UninstallPlan::leftLine({}, "/home/u"), std::nullopt);
    EXPECT_EQ(UninstallPlan::leftLine({"/home/u/Applications/Ulvastra.app"}, "/home/u"),
              "This item is still on your computer:\n~/Applications/Ulvastra.app\nUse the file manager to move it to "
              "the Trash.");
    EXPECT_EQ(UninstallPlan::leftLine({"/opt/A.app", "/home/u"}, "/home/u/", true),
              "These items are still on your computer:\n/opt/A.app\n~\nUse the file manager to move them to the Trash. "
              "The suite kept the settings for the apps it manages and removed its own settings.");
}

}  // namespace
}  // namespace ulv::marrowick
