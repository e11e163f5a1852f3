// Update offers, their texts, and the copies an update quits and starts again.
#include "MarrowickCore/Update/SuiteUpdate.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using namespace SuiteUpdate;
using Suite::App;
using SuiteSetup::Installed;
using SuiteSetup::Running;

BundleVersion v(const char* shortVersion, std::optional<std::string> build = std::nullopt) {
    return *BundleVersion::make(std::string(shortVersion), build);
}
Installed at(BundleVersion version) { return std::optional<BundleVersion>(std::move(version)); }

TEST(SuiteUpdate, LooksAtStartOnlyInAReleaseHubInItsPlace) {
    EXPECT_TRUE(looksAtStart(Suite::Flavor::release, false, false, true));
    EXPECT_FALSE(looksAtStart(Suite::Flavor::development, false, false, true));
    EXPECT_FALSE(looksAtStart(Suite::Flavor::test, false, false, true));
    EXPECT_FALSE(looksAtStart(Suite::Flavor::release, false, true, true));
    EXPECT_FALSE(looksAtStart(Suite::Flavor::release, true, false, true));
    EXPECT_FALSE(looksAtStart(Suite::Flavor::release, false, false, false));
}

TEST(SuiteUpdate, OffersOnlyReadableOlderInstalledApps) {
    const std::map<App, std::optional<BundleVersion>> carried{
        {App::gorrish, v("1.3")}, {App::zentrel, v("1.3")},   {App::orrelan, std::nullopt},
        {App::fennic, v("1.3")},  {App::pivvery, v("1.3")},   {App::hub, v("9.0")},
        {App::halvane, v("1.3")},
    };
    const std::map<App, Installed> installed{
        {App::gorrish, at(v("1.2"))},     // offered
        {App::zentrel, Installed(std::optional<BundleVersion>())},  // unreadable
        {App::orrelan, at(v("1.0"))},     // carried unreadable
        {App::fennic, at(v("1.3"))},      // equal
        {App::hub, at(v("1.0"))},         // never the hub
        {App::halvane, at(v("1.2", "9"))},  // offered
    };
    EXPECT_EQ(offers(carried, installed),
              (std::vector<Offer>{{App::gorrish, v("1.2"), v("1.3")}, {App::halvane, v("1.2", "9"), v("1.3")}}));
}

TEST(SuiteUpdate, VersionAndReadyLine) {
    const Offer fennic{App::fennic, v("1.2"), v("1.3")};
    const Offer orrelan{App::orrelan, v("1.1"), v("1.3")};
    const Offer orrelanTo14{App::orrelan, v("1.1"), v("1.4")};
    const Offer fennicBuild{App::fennic, v("1.2", "40"), v("1.2", "41")};
    EXPECT_EQ(version({fennic, orrelan}), "1.3");
    EXPECT_EQ(readyLine({fennic, orrelan}), "2 apps can be updated to 1.3.");
    EXPECT_EQ(readyLine({fennic}), "Dulmere can be updated to 1.3.");
    EXPECT_EQ(version({fennic, orrelanTo14}), std::nullopt);
    EXPECT_EQ(readyLine({fennic, orrelanTo14}), "2 apps can be updated.");
    EXPECT_EQ(version({fennicBuild}), std::nullopt);
    EXPECT_EQ(readyLine({fennicBuild}), "An update is available for Dulmere.");
    EXPECT_EQ(readyLine({}), std::nullopt);
    EXPECT_EQ(version({}), std::nullopt);

    EXPECT_EQ(fennic.label(), "Dulmere 1.2 \u2192 1.3");
    EXPECT_EQ(fennicBuild.label(), "Dulmere 1.2 (40) \u2192 1.2 (41)");
    EXPECT_EQ((Offer{App::fennic, v("1.2b", "3"), v("1.3.0", "9")}).label(), "Dulmere 1.2 \u2192 1.3.0");
    EXPECT_EQ(heading("2.0 (80)"), "Ulvastra 2.0 (80) includes newer versions of these apps.");
    EXPECT_EQ(toInstall({fennic, orrelan}, {App::orrelan, App::zentrel}), std::vector<App>{App::orrelan});
}

TEST(SuiteUpdate, QuitPlanBeforeUpdating) {
    const std::string installedFennic = "/Applications/Ulvastra Apps/Dulmere.app";
    const std::vector<Running> running{
        {1, "com.quembly.marrowick", std::nullopt},
        {2, "com.quembly.fennic.dev", std::nullopt},                 // development copy keeps running
        {3, "com.quembly.fennic", std::string("/home/u/Dulmere.app")},  // runs from elsewhere
        {4, "com.quembly.fennic", installedFennic},
        {5, "com.quembly.gorrish", std::nullopt},
        {6, "com.quembly.orrelan", std::nullopt},                     // not being updated
        {7, "com.quembly.marrowick", std::nullopt},                   // another hub
        {8, "com.quembly.zentrel", std::string("/Applications/Brellide.app")},  // no installed path known
    };
    const std::map<App, std::string> installed{{App::fennic, installedFennic}};
    const auto plan = quits(running, 1, {App::fennic, App::gorrish, App::zentrel}, installed);
    ASSERT_EQ(plan.size(), 2u);
    ASSERT_EQ(plan[0].size(), 1u);
    EXPECT_EQ(plan[0][0], (SuiteSetup::Quit{running[4], App::gorrish, SuiteSetup::Kind::release,
                                            SuiteSetup::Way::quitRestoring}));
    ASSERT_EQ(plan[1].size(), 1u);
    EXPECT_EQ(plan[1][0].running.pid, 4);
    EXPECT_TRUE(quitsShadingApp(plan));
    EXPECT_FALSE(quitsShadingApp({plan[0]}));
}

TEST(SuiteUpdate, RestartsWhatQuitInTheSuitesOrder) {
    using SuiteSetup::Quit;
    auto quit = [](App app) { return Quit{{1, "x", std::nullopt}, app, SuiteSetup::Kind::release, SuiteSetup::Way::quitRestoring}; };
    const SuiteSetup::QuitPlan plan{{quit(App::pivvery), quit(App::fennic)}, {quit(App::gorrish), quit(App::zentrel)}};
    EXPECT_EQ(toRestart(plan, {}), (std::vector<App>{App::gorrish, App::zentrel, App::fennic, App::pivvery}));
    EXPECT_EQ(toRestart(plan, {"Dulmere"}), (std::vector<App>{App::gorrish, App::zentrel, App::pivvery}));
}

TEST(SuiteUpdate, Lines) {
    EXPECT_EQ(shadingLine(std::nullopt), "Dulmere will restore any rolled-up windows.");
    EXPECT_EQ(shadingLine(0), std::nullopt);
    EXPECT_EQ(shadingLine(-2), std::nullopt);
    EXPECT_EQ(shadingLine(1), "Dulmere will restore 1 rolled-up window.");
    EXPECT_EQ(shadingLine(4), "Dulmere will restore 4 rolled-up windows.");

    EXPECT_EQ(updatingLine(2, {"Dulmere", "Tamsory"}), "Waiting for Dulmere and Tamsory to quit before updating\u2026");
    EXPECT_EQ(updatingLine(1, {}), "Updating 1 app\u2026");
    EXPECT_EQ(updatingLine(3, {}), "Updating 3 apps\u2026");

    EXPECT_EQ(doneLine(2, std::string("1.3"), 0), "Updated 2 apps to 1.3.");
    EXPECT_EQ(doneLine(1, std::nullopt, 0), "Updated 1 app.");
    EXPECT_EQ(doneLine(0, std::nullopt, 2), "No apps updated. Couldn't update 2.");
    EXPECT_EQ(doneLine(1, std::string("1.3"), 1), "Updated 1 app to 1.3. Couldn't update 1.");
    EXPECT_EQ(doneLine(0, std::nullopt, 0), "Updated 0 apps.");
}

TEST(OutsideTheFolder, OnlyACopyElsewhere) {
    const std::string inFolder = "/Applications/Ulvastra Apps/Dulmere.app";
    EXPECT_EQ(OutsideTheFolder::copy(inFolder, true, std::string("/Applications/Dulmere.app")), std::nullopt);
    EXPECT_EQ(OutsideTheFolder::copy(inFolder, false, std::nullopt), std::nullopt);
    EXPECT_EQ(OutsideTheFolder::copy(inFolder, false, inFolder), std::nullopt);
    EXPECT_EQ(OutsideTheFolder::copy(inFolder, false, std::string("/Applications/Dulmere.app")),
              "/Applications/Dulmere.app");
}

}  // namespace
}  // namespace ulv::marrowick
