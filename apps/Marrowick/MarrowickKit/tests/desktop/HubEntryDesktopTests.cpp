// The built hub on a private desktop with a fresh home: the tools switched on start with it (their own
// icons hidden as the hub's setting says) and again at its next run, Dulmere killed after it published its status is started again, and SIGTERM quits the
// hub in order with its quitting notice; a second launch shows the running hub's window. On failure the
// hub's log is shown.
#include "../PersonsCopies.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "Platform/Files/Files.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;

std::string executableOf(const std::string& bundle, const std::string& codeName) {
    return fs::canonical(bundle).string() + "/Contents/MacOS/" + codeName;
}

// How long a start or a quit of the hub or a tool may take at most before the test gives up on it.
constexpr double startLimit = 90;

std::string environOf(pid_t pid) { return test::contentOf("/proc/" + std::to_string(pid) + "/environ"); }

class HubEntryDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(turn_.held());
        test::ensureApplication();
        Notices::start();
        fs::create_directories(sandbox_.variables().at("XDG_CONFIG_HOME") + "/Ulvastra");
    }
    void TearDown() override {
        // Neither the hub's start, its one-copy rule nor its quit reaches a person's own copies.
        EXPECT_EQ(personsCopies_.disturbed(), "");
        hub_.reset();
        for (pid_t pid : started(ostravel_)) ::kill(pid, SIGKILL);
        for (pid_t pid : started(dulmere_)) ::kill(pid, SIGKILL);
        if (HasFailure()) {
            std::cout << "--- the hub's log\n" << hubLog();
        }
    }

    void switchOn(const std::vector<std::string>& ids, bool iconsHidden = false) {
        Plist::Array list;
        for (const auto& id : ids) list.emplace_back(id);
        Plist::Dictionary defaults{{"appsOn", Plist(list)}, {"iconsHidden", Plist(iconsHidden)}};
        const auto bytes = PropertyList::writeBinary(Plist(defaults));
        ASSERT_TRUE(Files::replaceWhole(sandbox_.variables().at("XDG_CONFIG_HOME") + "/Ulvastra/" + Suite::hub() + ".plist",
                                        std::string(bytes.begin(), bytes.end())));
    }

    void startHub() {
        hub_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{hub_exe_}, sandbox_.childEnvironment(),
                                                    test::ChildProcess::Stream::discarded,
                                                    test::ChildProcess::Stream::inherited);
        ASSERT_GT(hub_->pid(), 0);
    }

    // A boolean of an app's own user defaults, as the app last wrote it.
    std::optional<bool> defaultOf(const std::string& bundleID, const std::string& key) const {
        const auto read = PropertyList::read(
            test::contentOf(sandbox_.variables().at("XDG_CONFIG_HOME") + "/Ulvastra/" + bundleID + ".plist"));
        const Plist* value = read ? read->find(key) : nullptr;
        if (!value || !value->asBoolean()) return std::nullopt;
        return *value->asBoolean();
    }

    std::string hubLog() const {
        return test::contentOf(sandbox_.variables().at("XDG_STATE_HOME") + "/Ulvastra/Logs/Marrowick.log");
    }

    // The processes of this executable started under this test's home.
    std::vector<pid_t> started(const std::string& executable) const {
        std::vector<pid_t> pids;
        const std::string home = "HOME=" + sandbox_.variables().at("HOME");
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code unreadable;
            if (fs::read_symlink(entry.path() / "exe", unreadable).string() != executable) continue;
            const pid_t pid = std::stoi(name);
            const std::string environ = environOf(pid);
            if (environ.find(std::string(1, '\0') + home + '\0') == std::string::npos && !environ.starts_with(home + '\0'))
                continue;
            // A zombie still has its entry, but no longer its own memory: it runs no more.
            if (test::contentOf("/proc/" + name + "/stat").find(") Z ") != std::string::npos) continue;
            pids.push_back(pid);
        }
        return pids;
    }

    test::Sandbox sandbox_{"hub-entry"};
    // The hub and the tools it starts run under the suite's own identifiers.
    test::SuiteTurn turn_;
    PersonsCopies personsCopies_{Suite::App::hub, Suite::App::pivvery, Suite::App::fennic};
    const std::string hub_exe_ = executableOf(ULV_ULVASTRA_BUNDLE, "Marrowick");
    const std::string ostravel_ = executableOf(ULV_OSTRAVEL_BUNDLE, "Pivvery");
    const std::string dulmere_ = executableOf(ULV_DULMERE_BUNDLE, "Fennic");
    std::unique_ptr<test::ChildProcess> hub_;
};

TEST_F(HubEntryDesktopTest, AToolSwitchedOnStartsWithTheHubAndAgainAtItsNextRunAndSigtermQuitsTheHubInOrder) {
    switchOn({Suite::identifier(Suite::App::pivvery)}, true);
    bool quitting = false;
    Notices::Observer observer;
    ASSERT_TRUE(observer.observe(ControlProtocol::quittingChannel(Suite::hub()), std::nullopt,
                                 [&](const std::string&, const std::optional<std::string>&, const std::optional<Plist>&) {
                                     quitting = true;
                                 }));

    // The hub and the tool start under the sanitizers beside many other desktops: the waits' limits
    // only keep a broken build from holding the run.
    startHub();
    ASSERT_TRUE(test::runUntil([&] { return started(ostravel_).size() == 1; }, startLimit));
    const pid_t first = started(ostravel_).front();
    // The hub's setting hides the tools' own icons while it runs.
    EXPECT_TRUE(test::runUntil([&] { return defaultOf(Suite::identifier(Suite::App::pivvery), "hideMenuBarIcon") == true; },
                               startLimit));

    ASSERT_EQ(::kill(hub_->pid(), SIGTERM), 0);
    ASSERT_TRUE(test::runUntil([&] { return quitting; }, startLimit));
    const auto status = hub_->endsWithin(std::chrono::seconds(static_cast<int>(startLimit)));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    // The hub's quit leaves the apps running.
    EXPECT_EQ(started(ostravel_), std::vector<pid_t>{first});

    ::kill(first, SIGTERM);
    ASSERT_TRUE(test::runUntil([&] { return started(ostravel_).empty(); }, startLimit));
    startHub();
    ASSERT_TRUE(test::runUntil([&] { return started(ostravel_).size() == 1; }, startLimit));
    EXPECT_NE(started(ostravel_).front(), first);
}

TEST_F(HubEntryDesktopTest, DulmereKilledAfterItPublishedItsStatusIsStartedAgain) {
    switchOn({Suite::identifier(Suite::App::fennic)});
    const std::string shared = sandbox_.variables().at("XDG_CONFIG_HOME") + "/Ulvastra/com.quembly.marrowick.suite.dev.plist";
    startHub();
    ASSERT_TRUE(test::runUntil([&] { return started(dulmere_).size() == 1; }));
    const pid_t first = started(dulmere_).front();
    // Its status published and read by the hub, which then takes its menu over the link: the hub knows
    // it runs and takes commands.
    ASSERT_TRUE(test::runUntil([&] {
        return test::contentOf(shared).find("status." + Suite::identifier(Suite::App::fennic)) != std::string::npos &&
               hubLog().find("menu: Dulmere's taken over the link") != std::string::npos;
    }));
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_TRUE(test::runUntil([&] {
        const auto now = started(dulmere_);
        return now.size() == 1 && now.front() != first;
    }, 40));
    EXPECT_NE(hubLog().find("Dulmere started again after it went without quitting"), std::string::npos);
}

TEST_F(HubEntryDesktopTest, ASecondLaunchShowsTheRunningHubsWindowAndEnds) {
    startHub();
    ASSERT_TRUE(test::runUntil([&] { return hubLog().find("launched: ") != std::string::npos; }));
    EXPECT_TRUE(test::XTools::visibleWindowsTitled(std::string(Suite::hubName)).empty());

    test::ChildProcess second({hub_exe_}, sandbox_.childEnvironment(), test::ChildProcess::Stream::discarded);
    const auto status = second.endsWithin(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(test::runUntil([&] { return test::XTools::visibleWindowsTitled(std::string(Suite::hubName)).size() == 1; }));
    EXPECT_NE(hubLog().find("another copy of Ulvastra is already running; this one is quitting"), std::string::npos);
    EXPECT_FALSE(hub_->endsWithin(std::chrono::milliseconds(0)).has_value());
}

}  // namespace
}  // namespace ulv::marrowick
