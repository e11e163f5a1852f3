// The staged quitter's live seams against real bundled processes on the test desktop's session bus:
// one ends on the control notice, one only on SIGTERM, one on neither.
#include "MarrowickKit/Quit/SuiteQuitter.h"

#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Processes/Processes.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;

// The time-outs, a fifth as long, so that the stage that waits for both ends within seconds.
constexpr double pace = 0.2;

class SuiteQuitterLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.enter();
        test::ensureApplication();
        ASSERT_TRUE(Notices::start());
    }
    void TearDown() override {
        // By identity: a probe that quit as asked leaves a pid another test's process may take.
        for (const auto& process : started_)
            if (Processes::isSameProcess(process)) ::kill(process.pid, SIGKILL);
    }

    SuiteSetup::Quit launch(const std::string& mode, Suite::App app) {
        const std::string id = "com.example.quit-" + mode + sandbox_.unique();
        const std::string folder = sandbox_.path() + "/Applications";
        fs::create_directories(folder);
        Plist::Dictionary info{{"CFBundleIdentifier", Plist(id)}, {"CFBundleExecutable", Plist("Probe")}};
        const auto executable = test::TemporaryBundle::make(folder, mode, "Probe", ULV_QUIT_PROBE, info);
        const std::string ready = sandbox_.path() + "/" + mode + ".ready";
        auto launched = Processes::launchDetached(executable, {mode, ready});
        EXPECT_TRUE(std::holds_alternative<pid_t>(launched));
        const auto pid = std::get<pid_t>(launched);
        if (const auto process = Processes::identityOf(pid)) started_.push_back(*process);
        EXPECT_TRUE(test::runUntil([&] { return test::contentOf(ready) == "ready\n"; }));
        return {{pid, id, folder + "/" + mode + ".app"}, app, SuiteSetup::Kind::release, SuiteSetup::Way::quitRestoring};
    }
    SuiteQuitter::Seams seams() {
        auto seams = SuiteQuitter::Seams::live();
        seams.after = [this](double seconds, std::function<void()> block) {
            timers_.push_back(Timer::after(seconds * pace, std::move(block)));
        };
        seams.say = [this](const LogMessage& message) { said_.push_back(message.text()); };
        return seams;
    }
    bool said(const std::string& line) const { return std::find(said_.begin(), said_.end(), line) != said_.end(); }

    test::Sandbox sandbox_{"suite-quitter"};
    std::vector<Processes::Identity> started_;
    std::vector<Subscription> timers_;
    std::vector<std::string> said_;
};

TEST_F(SuiteQuitterLiveTest, ACopyThatHeedsNeitherTheNoticeNorSIGTERMIsTheOneNamedAtTheEnd) {
    const auto heeds = launch("heeds", Suite::App::orrelan);
    const auto ignores = launch("ignores", Suite::App::fennic);
    const auto never = launch("never", Suite::App::kestley);
    SuiteQuitter quitter(seams());
    std::optional<std::vector<std::string>> result;
    quitter.run({{heeds}, {ignores, never}}, [&](std::vector<std::string> names) { result = names; });
    ASSERT_TRUE(test::runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, (std::vector<std::string>{"Varnoth"}));
    EXPECT_FALSE(said("setup: Quistel has not quit after 15 s: sent SIGTERM")) << "the notice was not heeded";
    EXPECT_TRUE(said("setup: Dulmere has not quit after 15 s: sent SIGTERM"));
    EXPECT_TRUE(said("setup: Varnoth has not quit after 15 s: sent SIGTERM"));
    EXPECT_FALSE(Processes::identityOf(heeds.running.pid) && Processes::runningApp(heeds.running.pid) &&
                 !Processes::runningApp(heeds.running.pid)->terminated);
    EXPECT_TRUE(Processes::runningApp(never.running.pid));
}

TEST_F(SuiteQuitterLiveTest, APidThatNoLongerRunsTheCopyOfThePlanIsNeitherAskedNorSignalled) {
    auto other = launch("never", Suite::App::orrelan);
    // The plan names another bundle for this pid, as when a pid was taken again after the plan was made.
    other.running.bundleID = "com.example.someone-else";
    SuiteQuitter quitter(seams());
    std::optional<std::vector<std::string>> result;
    quitter.run({{other}}, [&](std::vector<std::string> names) { result = names; });
    ASSERT_TRUE(test::runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->empty());
    EXPECT_FALSE(said("setup: Quistel has not quit after 15 s: sent SIGTERM"));
    EXPECT_TRUE(Processes::runningApp(other.running.pid));
}

}  // namespace
}  // namespace ulv::marrowick
