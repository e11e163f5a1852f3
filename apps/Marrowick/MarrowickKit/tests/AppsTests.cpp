// The managed apps over the in-memory seams: watching the running apps, waiting commands, quits,
// switching, icons, menus and one-time reads.
#include "HubFixture.h"

namespace ulv::marrowick {
namespace {

using Command = ControlProtocol::Command;
using Words = std::vector<std::string>;

struct AppsTest : HubFixture {};

TEST_F(AppsTest, AnUnlistedProcessThatStillExistsIsLookedAtAgainFiveTimesBeforeItCountsAsGone) {
    speaking(fennic());
    start(fennic(), 40, false);
    startUp();
    workspace->end(40);
    workspace->lingering.insert(40);
    workspace->changed();
    clock->advance(4 * Apps::unlistedLook + 0.01);
    EXPECT_TRUE(searches.searches.empty()) << "taken as gone before the fifth look again";
    clock->advance(Apps::unlistedLook);
    ASSERT_EQ(searches.searches.size(), 1u);
    EXPECT_EQ(searches.searches[0]->pid, 40);
    EXPECT_EQ(searches.searches[0]->bundle, "Dulmere.app");
}

TEST_F(AppsTest, AChangeThatRepeatsTheSameProcessesDoesNothing) {
    speaking(fennic());
    start(fennic(), 40, false);
    startUp();
    int changes = 0;
    apps->onChange = [&] { ++changes; };
    workspace->changed();
    EXPECT_EQ(changes, 0);
}

// The workspace finds where the apps are in the background: a bundle it finds installed after it was
// asked is a change the windows show, though no process came or went.
TEST_F(AppsTest, ABundleTheWorkspaceFindsLaterIsAChangeOfTheApps) {
    startUp();
    EXPECT_FALSE(apps->status(fennic()).isInstalled);
    int changes = 0;
    apps->onChange = [&] { ++changes; };
    workspace->locations[fennic().bundleID] = "/Applications/Ulvastra Apps/Dulmere.app";
    workspace->locationsMoved();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(apps->status(fennic()).isInstalled);
}

TEST_F(AppsTest, AWaitingCommandIsSentOnTheFirstStatusNoticeBeforeTheMenuIsAsked) {
    speaking(orrelan());
    startUp();
    apps->launch(orrelan(), Command::settings);
    ASSERT_EQ(workspace->opened.size(), 1u);
    EXPECT_TRUE(workspace->opened[0].arguments.empty());
    start(orrelan(), 50);
    messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_EQ(notified(orrelan()), (Words{"settings"}));
    EXPECT_EQ(linkWords(orrelan().bundleID), (Words{"menu"}));
    messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_EQ(notified(orrelan()), (Words{"settings"})) << "sent twice";
    clock->advance(Apps::listeningPatience);
    EXPECT_EQ(notified(orrelan()), (Words{"settings"})) << "the fallback sent what was sent already";
}

TEST_F(AppsTest, AFloodOfStatusNoticesAsksForOneMenuAtATimeAndAnotherProgramsAreNotHeard) {
    speaking(orrelan());
    startUp();
    start(orrelan(), 50);
    link->holds.insert(orrelan().bundleID);
    const auto before = linkWords(orrelan().bundleID).size();
    for (int i = 0; i < 1000; ++i) messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_EQ(linkWords(orrelan().bundleID).size(), before + 1) << "one menu request in flight";
    link->answerHeld(orrelan().bundleID);
    messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_EQ(linkWords(orrelan().bundleID).size(), before + 2) << "the next once the first was answered";
    link->answerHeld(orrelan().bundleID);
    // Said in the app's name by another program: not heard at all.
    messenger->deliverForged(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_EQ(linkWords(orrelan().bundleID).size(), before + 2);
}

TEST_F(AppsTest, AWaitingCommandIsSentAnywayAfterTenSecondsWhileTheAppRunsButNotWhileItDoesNot) {
    speaking(orrelan());
    startUp();
    apps->launch(orrelan(), Command::report);
    clock->advance(Apps::listeningPatience);
    EXPECT_TRUE(notified(orrelan()).empty()) << "sent to an app that does not run";
    apps->launch(orrelan(), Command::report);
    start(orrelan(), 50);
    clock->advance(Apps::listeningPatience);
    EXPECT_EQ(notified(orrelan()), (Words{"report"}));
    EXPECT_TRUE(loggedLine("Quistel did not say it was listening: report sent anyway"));
    clock->advance(Apps::listeningPatience);
    EXPECT_EQ(notified(orrelan()), (Words{"report"}));
}

TEST_F(AppsTest, ASecondLaunchWithAnotherCommandReplacesTheFirstAndOnlyItsWaitSends) {
    speaking(orrelan());
    startUp();
    apps->launch(orrelan(), Command::settings);
    clock->advance(5);
    apps->launch(orrelan(), Command::enable);
    start(orrelan(), 50);
    clock->advance(5);
    EXPECT_TRUE(notified(orrelan()).empty()) << "the first wait sent";
    clock->advance(5);
    EXPECT_EQ(notified(orrelan()), (Words{"enable"}));
}

TEST_F(AppsTest, AWaitingCommandIsDroppedWithItsLineOnlyWhenTheAppsLastProcessGoes) {
    speaking(orrelan());
    start(orrelan(), 50, false);
    start(orrelan(), 51, false);
    startUp();
    apps->askForAccess(orrelan());  // nothing waits: sent at once
    EXPECT_EQ(linkWords(orrelan().bundleID).back(), "ask-access");
    end(51);
    apps->launch(orrelan(), Command::settings);
    end(50);
    EXPECT_TRUE(loggedLine("Quistel went before it listened: settings, which waited for it, is dropped"));
    start(orrelan(), 52);
    messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_TRUE(notified(orrelan()).empty());
}

TEST_F(AppsTest, AFailedLaunchDropsItsWaitingCommandWithItsLines) {
    speaking(orrelan());
    startUp();
    apps->launch(orrelan(), Command::settings);
    workspace->finishOpen("The application could not be found.");
    EXPECT_TRUE(loggedLine("could not launch Quistel: The application could not be found."));
    EXPECT_TRUE(loggedLine("Quistel did not start: settings, which waited for it, is dropped"));
    start(orrelan(), 50);
    messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_TRUE(notified(orrelan()).empty());
}

TEST_F(AppsTest, AnAppThatNeverQuitsIsOverdueAtTenSecondsAndOnAgainAtSixty) {
    speaking(orrelan());
    speaking(fennic());
    start(orrelan(), 50, false);
    start(fennic(), 40, false);
    startUp();
    apps->quit(orrelan());
    EXPECT_EQ(workspace->terminated, (std::vector<std::int32_t>{50}));
    EXPECT_EQ(settings.appsOn(), (std::vector<std::string>{fennic().bundleID}));
    EXPECT_EQ(apps->status(orrelan()).quitting, AppStatus::Quitting::asked);
    clock->advance(Apps::quitTimeout);
    EXPECT_TRUE(loggedLine("Quistel has not quit 10 s after it was asked to; still waiting for it"));
    EXPECT_EQ(apps->status(orrelan()).quitting, AppStatus::Quitting::overdue);
    clock->advance(Apps::quitGivenUp - Apps::quitTimeout);
    EXPECT_TRUE(loggedLine("Quistel has not quit 60 s after it was asked to: no longer waited for; it is running, and on"));
    EXPECT_FALSE(apps->status(orrelan()).quitting);
    auto ascending = std::vector<std::string>{fennic().bundleID, orrelan().bundleID};
    std::sort(ascending.begin(), ascending.end());
    EXPECT_EQ(settings.appsOn(), ascending);
}

TEST_F(AppsTest, QuittingTwiceLeavesOnlyTheSecondQuitsLooksAndQuittingAStoppedAppOnlyMarksItOff) {
    speaking(orrelan());
    speaking(fennic());
    start(orrelan(), 50, false);
    startUp();
    apps->quit(orrelan());
    clock->advance(5);
    apps->quit(orrelan());
    clock->advance(5);
    EXPECT_EQ(logged, (Words{"Quistel turned off: asked to quit", "Quistel turned off: asked to quit"}))
        << "the first quit's look logged";
    clock->advance(5);
    EXPECT_EQ(logged.size(), 3u);
    int changes = 0;
    apps->onChange = [&] { ++changes; };
    settings.setAppsOn(std::vector<std::string>{fennic().bundleID});
    apps->changeOn([&](AppsOn& on) { on.started(fennic().bundleID); });
    apps->quit(fennic());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(workspace->terminated.size(), 2u);
    EXPECT_EQ(settings.appsOn(), (std::vector<std::string>{}));
}

TEST_F(AppsTest, AnAppStartedOutsideTheHubIsMarkedOnOnlyAfterStartUp) {
    speaking(orrelan());
    speaking(fennic());
    settings.setAppsOn(std::vector<std::string>{});
    makeApps();
    start(orrelan(), 50);
    EXPECT_EQ(settings.appsOn(), (std::vector<std::string>{})) << "marked on before start-up";
    apps->startUp();
    start(fennic(), 40);
    auto ascending = std::vector<std::string>{fennic().bundleID, orrelan().bundleID};
    std::sort(ascending.begin(), ascending.end());
    EXPECT_EQ(settings.appsOn(), ascending);
    EXPECT_EQ(logged, (Words{"Dulmere started: it is on"}));
}

struct Switching {
    const char* name;
    bool installed;
    bool running;
    std::optional<bool> enabled;
    Words notices;                  // control notices posted, in order
    std::size_t opened;             // launches
    std::optional<std::string> waits;  // the command the next status notice sends
    bool handedOver;
};

struct SwitchOnTest : HubFixture, ::testing::WithParamInterface<Switching> {};

TEST_P(SwitchOnTest, SwitchingOnFromTheRowDoesWhatThePlanSays) {
    const auto& c = GetParam();
    Plist::Dictionary status;
    if (c.enabled)
        status.emplace(std::string(ControlProtocol::Key::enabled), Plist(*c.enabled));
    if (c.installed)
        speaking(orrelan(), status);
    if (c.running)
        start(orrelan(), 50, false);
    startUp();
    apps->switchOn(orrelan());
    EXPECT_EQ(neighbours.tours->toursWaiting, (Words{orrelan().bundleID}));
    EXPECT_EQ(notified(orrelan()), c.notices);
    EXPECT_EQ(workspace->opened.size(), c.opened);
    EXPECT_EQ(!workspace->handedOver.empty(), c.handedOver);
    if (c.waits) {
        start(orrelan(), 51);
        messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
        EXPECT_EQ(notified(orrelan()), (Words{*c.waits}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchOnTest,
    ::testing::Values(Switching{"running", true, true, true, {"enable", "settings"}, 0, std::nullopt, true},
                      Switching{"stoppedEnabled", true, false, true, {}, 1, "settings", true},
                      Switching{"stoppedNeverSaid", true, false, std::nullopt, {}, 1, "settings", true},
                      Switching{"stoppedDisabled", true, false, false, {}, 1, "enable", false},
                      Switching{"notInstalled", false, false, std::nullopt, {}, 0, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppsTest, SwitchingOnAnAppWhoseQuitIsPendingWithdrawsTheQuitAndMarksItOn) {
    speaking(orrelan());
    start(orrelan(), 50, false);
    startUp();
    apps->quit(orrelan());
    apps->setActive(true, orrelan());
    EXPECT_EQ(settings.appsOn(), (std::vector<std::string>{orrelan().bundleID}));
    EXPECT_FALSE(apps->status(orrelan()).quitting);
    apps->setActive(false, orrelan());
    EXPECT_EQ(notified(orrelan()), (Words{"enable", "disable"}));
}

TEST_F(AppsTest, SwitchingOnTheBoardAppTellsTheHubTour) {
    speaking(gorrish());
    startUp();
    Words events;
    apps->tours().hub.did = [&](const std::string& event) { events.push_back(event); };
    apps->switchOn(gorrish());
    EXPECT_EQ(events, (Words{"gorrish-on"}));
}

TEST_F(AppsTest, AnAppThatDoesNotSayWhetherItsIconIsHiddenIsToldOnce) {
    settings.setIconsHidden(true);
    speaking(orrelan());
    speaking(fennic(), {{std::string(ControlProtocol::Key::iconHidden), Plist(true)}});
    start(orrelan(), 50, false);
    start(fennic(), 40, false);
    startUp();
    clock->advance(Apps::iconsAfterStartUp);
    messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_EQ(notified(orrelan()), (Words{"hide-icon"}));
    EXPECT_TRUE(notified(fennic()).empty());
    settings.setIconsHidden(false);
    messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    EXPECT_EQ(notified(orrelan()), (Words{"hide-icon"})) << "told to show an icon it never said it hid";
}

TEST_F(AppsTest, HidingTheIconsTellsEveryRunningAppOnceEvenOneThatTakesNoCommands) {
    install(orrelan());  // publishes no protocol version
    speaking(fennic());
    start(orrelan(), 50, false);
    startUp();
    settings.setIconsHidden(true);
    apps->setIconsHidden(true);
    EXPECT_EQ(notified(orrelan()), (Words{"hide-icon"}));
    EXPECT_TRUE(notified(fennic()).empty()) << "told an app that does not run";
    messenger->deliver(ControlProtocol::statusChannel(orrelan().bundleID));
    clock->advance(Apps::iconsAfterStartUp);
    EXPECT_EQ(notified(orrelan()), (Words{"hide-icon"}));
}

TEST_F(AppsTest, ATopLevelQuitOfAnAppsMenuQuitsItThroughTheHubAndADeepOneIsPassedOn) {
    speaking(orrelan());
    start(orrelan(), 50, false);
    startUp();
    apps->chooseMenuItem(orrelan(), {2, 1}, "Quit");
    EXPECT_TRUE(workspace->terminated.empty());
    ASSERT_FALSE(received.empty());
    const auto values = received.back().values();
    EXPECT_EQ(received.back().word, "menu-choose");
    EXPECT_EQ(values.at("title").asText() ? *values.at("title").asText() : "", "Quit");
    EXPECT_EQ(workspace->handedOver, (Words{orrelan().bundleID}));
    EXPECT_TRUE(loggedLine("menu: Quistel's Quit chosen from the hub's menu"));
    apps->chooseMenuItem(orrelan(), {3}, "Quit");
    EXPECT_EQ(workspace->terminated, (std::vector<std::int32_t>{50}));
    EXPECT_EQ(received.back().word, "menu-choose") << "the app's own Quit was passed on";
}

TEST_F(AppsTest, OnlyAFailedMenuGoesUnloggedAmongFailedLinkedCommands) {
    publish(orrelan(), {{std::string(ControlProtocol::Key::protocolVersion), Plist(ControlProtocol::version)}});
    workspace->locations[orrelan().bundleID] = "/Applications/Quistel.app";
    start(orrelan(), 50, false);
    startUp();
    EXPECT_EQ(linkWords(orrelan().bundleID), (Words{"menu"}));
    EXPECT_TRUE(logged.empty());
    apps->send(Command::tour, orrelan());
    EXPECT_EQ(logged, (Words{"tour to Quistel: Quistel isn't accepting requests."}));
}

TEST_F(AppsTest, ReadingOnceReadsEachStatusAndLocationOnce) {
    speaking(orrelan());
    startUp();
    said->reads.clear();
    workspace->locationsAsked.clear();
    apps->readingOnce([&] {
        apps->readingOnce([&] { apps->status(orrelan()); });
        apps->status(orrelan());
        return 0;
    });
    EXPECT_EQ(said->reads[orrelan().bundleID], 1);
    EXPECT_EQ(workspace->locationsAsked.size(), 1u);
    apps->status(orrelan());
    EXPECT_EQ(said->reads[orrelan().bundleID], 2);
    said->reads.clear();
    apps->statusMenuItems();
    EXPECT_EQ(said->reads[orrelan().bundleID], 1) << "the status menu's rows read a status more than once";
}

// A copy that runs where the location rules took none is shown as installed and running, but is
// never what the hub launches unless it is the suite's own.
struct RunningCopy {
    bool isSuites;
    bool launchable;
};
struct RunningCopyTest : HubFixture, ::testing::WithParamInterface<RunningCopy> {};

TEST_P(RunningCopyTest, ARunningCopyIsShownButLaunchedOnlyWhenItPassesTheSignatureCheck) {
    const std::string copy = "/home/me/Downloads/Quistel.app";
    publish(orrelan(), {{std::string(ControlProtocol::Key::protocolVersion), Plist(ControlProtocol::version)}});
    workspace->run({50, orrelan().bundleID, copy});
    if (GetParam().isSuites)
        workspace->signed_.insert(copy);
    startUp();
    const auto status = apps->status(orrelan());
    EXPECT_TRUE(status.isInstalled);
    EXPECT_TRUE(status.isRunning);
    EXPECT_EQ(apps->location(orrelan()).has_value(), GetParam().launchable);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningCopyTest, ::testing::Values(RunningCopy{false, false}, RunningCopy{true, true}));

}  // namespace
}  // namespace ulv::marrowick
