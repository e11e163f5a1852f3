// The seams as the running hub has them, against the real thing: a bundled probe found, started,
// watched and asked to quit; notices on this desktop's session bus; statuses in the shared suite
// domain; timers of the main loop.
#include "MarrowickKit/Seams/SystemSeams.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "Platform/Apps/DesktopEntry.h"
#include "Platform/Notices/BusName.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;

class SystemWorkspaceTest : public ::testing::Test {
protected:
    // The application comes after the sandbox, since GIO reads the data folders once per process.
    void SetUp() override {
        sandbox_.enter();
        test::ensureApplication();
    }

    // The probe as a bundle of its own identifier, so that no other test's processes are counted.
    std::string probe(const std::string& folder, const std::string& name) {
        fs::create_directories(folder);
        Plist::Dictionary info{{"CFBundleIdentifier", Plist(bundleID_)}, {"CFBundleExecutable", Plist("Probe")}};
        test::TemporaryBundle::make(folder, name, "Probe", ULV_WORKSPACE_PROBE, info);
        return folder + "/" + name + ".app";
    }
    ManagedApp app() const {
        auto app = ManagedApp::of(Suite::App::fennic, "", std::nullopt);
        app.bundleID = bundleID_;
        return app;
    }

    test::Sandbox sandbox_{"system-workspace"};
    std::string home_ = sandbox_.variables().at("HOME");
    std::string bundleID_ = "com.example.probe" + sandbox_.unique();
    std::string marker_ = sandbox_.path() + "/marker";
};

TEST_F(SystemWorkspaceTest, AProbeIsFoundStartedSeenRunningAndEndedBySigtermThroughItsHandle) {
    const auto bundle = probe(home_ + "/Applications/Ulvastra Apps", "Probe");
    SystemWorkspace workspace;
    int changes = 0;
    workspace.watchRunningApps([&] { ++changes; });
    // Its seal is read in the background: the answer comes with the look.
    EXPECT_TRUE(test::runUntil([&] { return workspace.location(app()) == bundle; }));
    EXPECT_TRUE(workspace.processes(bundleID_).empty());

    std::optional<std::optional<std::string>> opened;
    workspace.openApplication(bundle, {marker_}, [&](std::optional<std::string> error) { opened = error; });
    EXPECT_FALSE(opened) << "the completion never runs inside the call";
    ASSERT_TRUE(test::runUntil([&] { return opened.has_value(); }));
    ASSERT_EQ(*opened, std::nullopt);
    ASSERT_TRUE(test::runUntil([&] { return test::contentOf(marker_) == "started\n"; }));
    auto running = workspace.processes(bundleID_);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].bundleID, bundleID_);
    EXPECT_EQ(running[0].bundleURL, bundle);
    EXPECT_EQ(running[0].bundle(), "Probe.app");
    EXPECT_TRUE(workspace.exists(running[0].pid));
    EXPECT_TRUE(test::runUntil([&] { return changes >= 1; })) << "the launch is a change of the running apps";

    const int before = changes;
    workspace.terminate(running[0].pid);
    EXPECT_TRUE(test::runUntil([&] { return test::contentOf(marker_) == "started\nterminated\n"; }));
    // The end comes through the process's handle, with no question asked of the workspace.
    EXPECT_TRUE(test::runUntil([&] { return changes > before; }));
    EXPECT_TRUE(workspace.processes(bundleID_).empty());
}

// A read answers from the last look and asks for the next, which runs in the background: a bundle
// installed after the first read shows at a later one, and its coming is told to the watcher.
TEST_F(SystemWorkspaceTest, ABundleInstalledAfterTheFirstReadIsFoundByTheNextLookAndToldAsAChange) {
    SystemWorkspace workspace;
    int moved = 0;
    workspace.watchLocations([&] { ++moved; });
    EXPECT_EQ(workspace.location(app()), std::nullopt);
    const auto bundle = probe(home_ + "/Applications/Ulvastra Apps", "Probe");
    EXPECT_TRUE(test::runUntil([&] { return workspace.location(app()) == bundle; }));
    EXPECT_TRUE(test::runUntil([&] { return moved >= 1; }));
    fs::remove_all(bundle);
    EXPECT_TRUE(test::runUntil([&] { return workspace.location(app()) == std::nullopt; })) << "and its going";
}

// The first answers come from a look in the background, never from a seal read on the main thread:
// the wait for them ends after the call, and then the bundle found, or for an app found nowhere a
// running copy's seal, answers at once.
TEST_F(SystemWorkspaceTest, TheFirstAnswersAreReadyFromTheBackgroundTheRunningCopysSealWithThem) {
    const auto elsewhere = probe(sandbox_.path() + "/elsewhere", "Probe");
    SystemWorkspace workspace;
    std::optional<std::optional<std::string>> opened;
    workspace.openApplication(elsewhere, {marker_}, [&](std::optional<std::string> error) { opened = error; });
    ASSERT_TRUE(test::runUntil([&] { return opened.has_value(); }));
    ASSERT_EQ(*opened, std::nullopt);
    const auto running = workspace.processes(bundleID_);
    ASSERT_EQ(running.size(), 1u);
    ASSERT_EQ(running[0].bundleURL, elsewhere);

    bool ready = false;
    workspace.whenLocated({app()}, [&] { ready = true; });
    EXPECT_FALSE(ready) << "not inside the call";
    ASSERT_TRUE(test::runUntil([&] { return ready; }));
    EXPECT_EQ(workspace.location(app()), std::nullopt);
    EXPECT_TRUE(workspace.isSuites(elsewhere, bundleID_)) << "its seal was read with the look";
    ::kill(running[0].pid, SIGKILL);

    const auto bundle = probe(home_ + "/Applications/Ulvastra Apps", "Probe");
    ready = false;
    auto other = app();
    other.bundleID += ".other";
    workspace.whenLocated({app(), other}, [&] { ready = true; });
    ASSERT_TRUE(test::runUntil([&] { return ready; }));
    EXPECT_EQ(workspace.location(app()), bundle);
    bool again = false;
    workspace.whenLocated({app(), other}, [&] { again = true; });
    EXPECT_TRUE(again) << "answered already, so at once";
}

TEST_F(SystemWorkspaceTest, ASuiteAppTakingOrLeavingItsBusNameIsAChangeOfTheRunningApps) {
    SystemWorkspace workspace;
    int changes = 0;
    workspace.watchRunningApps([&] { ++changes; });
    test::runFor(0.2);
    const int before = changes;
    // This desktop's bus is the test's own: no other program holds the name.
    ASSERT_TRUE(BusName::claim(Suite::identifier(Suite::App::pivvery, Suite::Flavor::test)));
    EXPECT_TRUE(test::runUntil([&] { return changes > before; }));
}

TEST_F(SystemWorkspaceTest, AnAppThatCannotBeStartedGivesTheReasonAndNoProcess) {
    const auto bundle = probe(home_ + "/Applications", "Broken");
    fs::permissions(bundle + "/Contents/MacOS/Probe", fs::perms::owner_read | fs::perms::owner_write);
    SystemWorkspace workspace;
    std::optional<std::optional<std::string>> opened;
    workspace.openApplication(bundle, {}, [&](std::optional<std::string> error) { opened = error; });
    ASSERT_TRUE(test::runUntil([&] { return opened.has_value(); }));
    ASSERT_TRUE(opened->has_value());
    EXPECT_NE((*opened)->find(std::strerror(EACCES)), std::string::npos) << **opened;
    EXPECT_TRUE(workspace.processes(bundleID_).empty());
}

TEST_F(SystemWorkspaceTest, TerminateReachesOnlyTheProcessItSawNeverAnotherWithItsPid) {
    // A pid that was never an app of the workspace's: nothing is sent to it.
    test::ChildProcess other({"/bin/sleep", "30"});
    SystemWorkspace workspace;
    workspace.terminate(other.pid());
    EXPECT_FALSE(other.endsWithin(std::chrono::milliseconds(300)));
}

TEST_F(SystemWorkspaceTest, AFolderOpensWithTheDesktopsOpenerAndAFileToRevealOpensItsFolder) {
    // The desktop's opener is one that writes down what it was asked to open.
    const std::string tools = sandbox_.path() + "/tools";
    fs::create_directories(tools);
    std::ofstream(tools + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << marker_ << "'\n";
    fs::permissions(tools + "/xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (tools + ":" + path).c_str(), 1);
    fs::create_directories(sandbox_.path() + "/Reports");
    std::ofstream(sandbox_.path() + "/Reports/export.zip") << "zip";

    SystemWorkspace workspace;
    workspace.openFolder(sandbox_.path() + "/Reports");
    ASSERT_TRUE(test::runUntil([&] { return !test::contentOf(marker_).empty(); }));
    // No file manager on this desktop's bus answers for selecting a file: its folder opens instead.
    workspace.reveal(sandbox_.path() + "/Reports/export.zip");
    const std::string folder = "file://" + sandbox_.path() + "/Reports\n";
    EXPECT_TRUE(test::runUntil([&] { return test::contentOf(marker_) == folder + folder; })) << test::contentOf(marker_);
    ::setenv("PATH", path.c_str(), 1);
}

TEST(SystemWorkspaceExists, ALivingProcessExistsWhoeverOwnsItAndAnEndedOneDoesNot) {
    test::ensureApplication();
    SystemWorkspace workspace;
    // Another user's process refuses the signal and still exists: pid 1 unless the test runs as root,
    // then a child that drops to another user.
    pid_t others = 1;
    pid_t dropped = -1;
    if (::getuid() == 0) {
        dropped = ::fork();
        if (dropped == 0) {
            if (::setuid(65534) != 0) ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        others = dropped;
    }
    EXPECT_TRUE(workspace.exists(others));
    EXPECT_TRUE(workspace.exists(::getpid()));
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    EXPECT_FALSE(workspace.exists(gone));
    if (dropped > 0) {
        ::kill(dropped, SIGKILL);
        ::waitpid(dropped, nullptr, 0);
    }
}

TEST_F(SystemWorkspaceTest, TheKnownCopiesAreTheDesktopEntriesBundlesThenTheFixedPlacesEachOnce) {
    const auto inApps = probe(home_ + "/Applications/Ulvastra Apps", "Probe");
    const auto inApplications = probe(home_ + "/Applications", "Probe");
    const auto elsewhere = probe(sandbox_.path() + "/elsewhere", "Probe");
    probe(home_ + "/Applications", "Other");
    fs::remove_all(home_ + "/Applications/Other.app");
    const std::string entries = sandbox_.variables().at("XDG_DATA_HOME") + "/applications";
    if (DesktopEntries::folders().front() != entries) GTEST_SKIP() << "an earlier test of this process set GIO's folders";
    fs::create_directories(entries);
    std::ofstream(entries + "/probe.desktop") << "[Desktop Entry]\nType=Application\nName=Probe\nExec=\""
                                               << elsewhere << "/Contents/MacOS/Probe\"\n";
    std::ofstream(entries + "/again.desktop") << "[Desktop Entry]\nType=Application\nName=Probe\nExec=\""
                                             << inApps << "/Contents/MacOS/Probe\"\n";
    EXPECT_EQ(SystemWorkspace::knownCopies(bundleID_), (std::vector<std::string>{inApps, elsewhere, inApplications}));
}

TEST(DistributedMessenger, ANoticeArrivesFromTheBusWithItsUserInfoOrAnEmptyDictionary) {
    test::ensureApplication();
    DistributedMessenger messenger;
    const std::string name = "com.example.notice." + std::to_string(::getpid());
    std::vector<Plist::Dictionary> got;
    messenger.observe(name, [&](const Plist::Dictionary& userInfo) { got.push_back(userInfo); });
    messenger.post(name, "word");
    ASSERT_TRUE(test::runUntil([&] { return got.size() == 1; }));
    EXPECT_TRUE(got[0].empty());
    messenger.post(name, std::nullopt, Plist::Dictionary{{"statusTour", Plist("done")}});
    ASSERT_TRUE(test::runUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], (Plist::Dictionary{{"statusTour", Plist("done")}}));
}

TEST(DistributedMessenger, WhatAnAppSaysOfItselfIsHeardOnlyFromItsOwnProcess) {
    test::Sandbox sandbox{"messenger-poster"};
    sandbox.enter();
    test::ensureApplication();
    DistributedMessenger messenger;
    const std::string id = "com.example.says" + sandbox.unique();
    const std::string name = ControlProtocol::statusChannel(id);
    std::vector<Plist::Dictionary> heard;
    messenger.observeFrom(name, id, [&](const Plist::Dictionary& info) { heard.push_back(info); });
    // This test's own process says it in the app's name first: it runs from no bundle of that app.
    messenger.post(name, std::nullopt, Plist::Dictionary{{"forged", Plist(true)}});
    const std::string folder = sandbox.path() + "/Applications";
    fs::create_directories(folder);
    const auto executable = test::TemporaryBundle::make(
        folder, "Says", "Probe", ULV_QUIT_PROBE, {{"CFBundleIdentifier", Plist(id)}, {"CFBundleExecutable", Plist("Probe")}});
    const std::string ready = sandbox.path() + "/says.ready";
    auto launched = Processes::launchDetached(executable, {"says", ready});
    ASSERT_TRUE(std::holds_alternative<pid_t>(launched));
    // Posters are weighed one after another, in the order heard: once the app's own notice is taken,
    // the earlier one was refused.
    EXPECT_TRUE(test::runUntil([&] { return !heard.empty() && heard.back().empty(); }));
    EXPECT_EQ(heard, std::vector<Plist::Dictionary>{Plist::Dictionary{}}) << "only the app's own notice";
    ::kill(std::get<pid_t>(launched), SIGKILL);
}

TEST(SavedStatus, AWaitingTourResetReadsAsATourStillToDo) {
    test::Sandbox sandbox{"saved-status"};
    sandbox.enter();
    SuiteStatePreferences preferences;
    SuiteStateFile suite(preferences);
    const std::string fennic = Suite::identifier(Suite::App::fennic, Suite::Flavor::development);
    const std::string orrelan = Suite::identifier(Suite::App::orrelan, Suite::Flavor::development);
    const std::string zentrel = Suite::identifier(Suite::App::zentrel, Suite::Flavor::development);
    suite.say({{"statusTour", Plist("done")}, {"statusEnabled", Plist(true)}}, fennic);
    suite.say({{"statusTour", Plist("done")}}, orrelan);
    suite.say({{"statusEnabled", Plist(true)}}, zentrel);
    SavedStatus saved;
    saved.leaveTourReset(fennic);
    saved.leaveTourReset(fennic);
    saved.leaveTourReset(zentrel);

    EXPECT_EQ(saved.said(fennic), (Plist::Dictionary{{"statusTour", Plist("todo")}, {"statusEnabled", Plist(true)}}));
    EXPECT_EQ(saved.said(orrelan), (Plist::Dictionary{{"statusTour", Plist("done")}}));
    EXPECT_EQ(saved.said(zentrel), (Plist::Dictionary{{"statusEnabled", Plist(true)}}));
    EXPECT_EQ(suite.waitingRequests(fennic), std::set<SuiteState::Request>{SuiteState::Request::tourReset});
    EXPECT_TRUE(saved.said(Suite::identifier(Suite::App::pivvery, Suite::Flavor::development)).empty());
}

TEST(MainClock, AnActionRunsLaterFromTheLoopNeverInsideTheCall) {
    test::ensureApplication();
    MainClock clock;
    const Date before = clock.now();
    std::vector<int> ran;
    clock.after(0.2, [&] { ran.push_back(2); });
    clock.after(0, [&] {
        ran.push_back(1);
        clock.after(0, [&] { ran.push_back(3); });
    });
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(test::runUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 2}));
    // A timer may come a little early, within its tolerance of a tenth.
    EXPECT_GE(clock.now().since(before), 0.2 * 0.9);
}

}  // namespace
}  // namespace ulv::marrowick
