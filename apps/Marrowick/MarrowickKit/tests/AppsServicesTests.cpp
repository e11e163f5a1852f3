// What the managed apps do for the hub's windows: installs, shortcut changes, crash reports, the
// setup window's watch and the tours.
#include "HubFixture.h"

#include "CommonKit/Life/CrashReports.h"
#include "TestSupport/TemporaryFolder.h"

#include <fstream>

namespace ulv::marrowick {
namespace {

using Words = std::vector<std::string>;

struct ServicesTest : HubFixture {
    std::vector<std::optional<std::string>> answers;
    std::function<void(std::optional<std::string>)> answer() {
        return [this](std::optional<std::string> text) { answers.push_back(std::move(text)); };
    }
};

TEST_F(ServicesTest, AnInstallIsRefusedWhereTheHubMayNotInstallOrCarriesNoCopy) {
    startUp();
    neighbours.placementReason = Placement::Reason::diskImage;
    apps->install(orrelan(), answer());
    neighbours.placementReason.reset();
    apps->install(orrelan(), answer());
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"Move Ulvastra to Applications to install Quistel.",
                                                                "This copy of Ulvastra doesn't include Quistel."}));
    EXPECT_TRUE(neighbours.installs.empty());
}

TEST_F(ServicesTest, AnInstallUnderWayTakesNoSecondRequestAndReportsItsProblemsOnePerLine) {
    neighbours.carried[Suite::App::orrelan] = "/carried/Quistel.app";
    startUp();
    int changes = 0;
    apps->onChange = [&] { ++changes; };
    apps->install(orrelan(), answer());
    EXPECT_TRUE(apps->installing().contains(orrelan().bundleID));
    apps->install(orrelan(), answer());
    ASSERT_EQ(neighbours.installs.size(), 1u);
    EXPECT_TRUE(answers.empty());
    neighbours.installs[0].second({"Quistel: the disk is full", "Quistel: the copy is not sealed"});
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"Quistel: the disk is full\nQuistel: the copy is not sealed"}));
    EXPECT_FALSE(apps->installing().contains(orrelan().bundleID));
    EXPECT_EQ(changes, 2);
    apps->install(orrelan(), answer());
    neighbours.installs[1].second({});
    EXPECT_EQ(answers.back(), std::nullopt);
}

TEST_F(ServicesTest, AShortcutChangeGoesOnlyToARunningCatalogueApp) {
    speaking(orrelan());
    startUp();
    apps->setKeys(SuiteKeys::Keys(0), {"com.example.none", "x"}, answer());
    apps->setKeys(SuiteKeys::Keys(0), {orrelan().bundleID, "switch"}, answer());
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"App not found.", "Quistel is not running."}));
    EXPECT_TRUE(received.empty());
    start(orrelan(), 50);
    apps->setKeys(SuiteKeys::Keys(0), {orrelan().bundleID, "switch"}, answer());
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().word, "set-keys");
    EXPECT_TRUE(apps->isSettingKeys({orrelan().bundleID, "switch"}));
}

TEST_F(ServicesTest, TheLastCrashReportIsShownOrElseTheFolderOfReports) {
    test::TemporaryFolder folder;
    const std::string report = folder.path() + "/Orrelan.ips";
    std::ofstream(report) << "{}";
    startUp();
    apps->showCrashReport(orrelan());
    EXPECT_TRUE(workspace->shown.empty());
    apps->goings().crashes[orrelan().bundleID] = CrashNotice{clock->now(), report};
    apps->showCrashReport(orrelan());
    apps->goings().crashes[orrelan().bundleID] = CrashNotice{clock->now(), folder.path() + "/gone.ips"};
    apps->showCrashReport(orrelan());
    EXPECT_EQ(workspace->shown, (Words{"reveal " + report, "open " + CrashReports::folder()}));
}

TEST_F(ServicesTest, TheSetupWatchStartsTheListedAppsAtOnceAndAtEachLookWhileSeen) {
    speaking(orrelan());
    startUp();
    int looks = 0;
    bool seen = true;
    apps->watchForSetup({}, nullptr, [&] { ++looks; });
    EXPECT_EQ(looks, 1) << "an empty list is looked at at once";
    apps->watchForSetup({orrelan()}, [&] { return seen; }, [&] { ++looks; });
    ASSERT_EQ(workspace->opened.size(), 1u);
    EXPECT_EQ(neighbours.kept->windows.size(), 1u) << "the second watch did not replace the first";
    workspace->finishOpen("no such file");
    seen = false;
    neighbours.kept->look();
    EXPECT_EQ(looks, 2);
    seen = true;
    neighbours.kept->look();
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(workspace->opened.size(), 2u);
    apps->endSetupWatch();
    EXPECT_TRUE(neighbours.kept->windows.empty());
}

TEST_F(ServicesTest, TheFinaleWaitsWhileAnAppsTourShows) {
    startUp();
    int finales = 0;
    apps->tours().hub.playFinale = [&] { ++finales; };
    neighbours.tours->tourShowing = orrelan().bundleID;
    apps->playFinale();
    EXPECT_EQ(finales, 0);
    EXPECT_TRUE(neighbours.tours->finaleWaiting);
    neighbours.tours->tourShowing.reset();
    apps->playFinale();
    EXPECT_EQ(finales, 1);
}

TEST_F(ServicesTest, ARestartIsOfferedOnceAfterATourThatAskedForScreenRecording) {
    speaking(orrelan(), {{std::string(ControlProtocol::Key::screenRecording), Plist("asked")}});
    start(orrelan(), 50, false);
    startUp();
    apps->tours();
    std::function<void()> offerDone;
    int offers = 0;
    apps->offersRestart = [&](const SuiteSetup::Need&, const ManagedApp&, std::function<void()> done) {
        ++offers;
        offerDone = std::move(done);
    };
    const Plist::Dictionary ended{{"outcome", Plist("done")}, {"other", Plist(1)}};
    messenger->deliver(ControlProtocol::tourEndedChannel(orrelan().bundleID), ended);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(neighbours.tours->ended.empty()) << "the tour queue went on before the offer was over";
    offerDone();
    ASSERT_EQ(neighbours.tours->ended.size(), 1u);
    EXPECT_EQ(neighbours.tours->ended[0].second, (Plist::Dictionary{{"outcome", Plist("done")}}));
    messenger->deliver(ControlProtocol::tourEndedChannel(orrelan().bundleID), ended);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(neighbours.tours->ended.size(), 2u);
}

TEST_F(ServicesTest, ATourAskForAnAppOutsideTheCatalogueIsIgnored) {
    startUp();
    apps->tours();
    const std::string ask = ControlProtocol::Tour::askChannel(settings.hub());
    messenger->deliver(ask, {{"bundleID", Plist("com.example.other")}});
    messenger->deliver(ask, {{"bundleID", Plist(orrelan().bundleID)}});
    EXPECT_EQ(neighbours.tours->taken, (Words{orrelan().bundleID}));
}

}  // namespace
}  // namespace ulv::marrowick

namespace ulv::marrowick {
namespace {

TEST_F(ServicesTest, AShortcutsWarningCountsOnlyTheShortcutsOfRunningApps) {
    const auto entry = [](const ManagedApp& app, std::string id) {
        return SuiteKeys::Entry(app.bundleID, std::move(id), SuiteKeys::Kind::shortcut, 0b0011, 13, std::nullopt,
                                "does something", true, true);
    };
    const auto publishing = [&](const ManagedApp& app) {
        speaking(app, {{std::string(ControlProtocol::Key::keys), Plist(Plist::Array{Plist(entry(app, "roll").plist())})}});
    };
    publishing(orrelan());
    publishing(fennic());
    start(fennic(), 40, false);
    startUp();
    const auto setting = entry(gorrish(), "gather");
    const auto alone = SuiteKeys::warning(setting, {}, {}, std::set<std::string>{});
    const auto withDulmere = apps->keysWarning(setting, {});
    EXPECT_NE(withDulmere, alone) << "a running app's shortcut on the same keys was not counted";
    end(40);
    EXPECT_EQ(apps->keysWarning(setting, {}), alone) << "a stopped app's shortcut was counted";
}

}  // namespace
}  // namespace ulv::marrowick
