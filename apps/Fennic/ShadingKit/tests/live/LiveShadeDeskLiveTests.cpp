// The desk's one look at what runs, against real processes: a program run from a bundle found by its
// identifier with its launch, and a process told from a later run by its launch time.
#include "ShadingKit/Access/LiveShadeDesk.h"

#include "Platform/Processes/Processes.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace ulv {
namespace {

TEST(LiveShadeDesk, OneLookAtWhatRunsAnswersAsTheDeskDoesQuestionByQuestion) {
    test::TemporaryFolder folder{"ulv-desk"};
    // Of this run alone, so that runs side by side never see each other's.
    const std::string identifier = "org.example.sleeper" + std::to_string(::getpid());
    const std::string exe = test::TemporaryBundle::make(
        folder.path(), "Sleeper", "Sleeper", "/bin/sleep",
        {{"CFBundleIdentifier", Plist(identifier)}, {"CFBundleExecutable", Plist("Sleeper")}});
    auto launched = Processes::launchDetached(exe, {"30"});
    ASSERT_TRUE(std::holds_alternative<pid_t>(launched)) << std::get<std::string>(launched);
    const pid_t pid = std::get<pid_t>(launched);
    const auto launch = Processes::launchDateOf(pid);
    ASSERT_TRUE(launch);

    const LiveShadeDesk desk;
    const auto look = desk.runningNow();
    const std::vector<ShadeDesk::Launch> sleeper{ShadeDesk::Launch{pid, launch->unixSeconds()}};
    EXPECT_EQ(look->launches(identifier), sleeper);
    EXPECT_EQ(look->launches(identifier), desk.launches(identifier));
    EXPECT_TRUE(look->launches("org.example.none").empty());
    EXPECT_TRUE(look->launches("/usr/bin/none").empty()) << "a program named otherwise is the desk's to find";

    const double me = Processes::launchDateOf(::getpid())->unixSeconds();
    struct Case { const char* name; std::int32_t pid; std::optional<double> launchedAt; bool runs; };
    const Case cases[] = {
        {"this run", ::getpid(), me, true},
        {"a run launched 5 s later", ::getpid(), me + 5, false},
        {"no launch time", ::getpid(), std::nullopt, true},
        {"the sleeper", pid, launch->unixSeconds(), true},
        {"no such process", 0x3ffffff0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(look->isRunning(c.pid, c.launchedAt), c.runs) << c.name;
        EXPECT_EQ(desk.isRunning(c.pid, c.launchedAt), c.runs) << c.name;
    }
    ::kill(pid, SIGKILL);
}

}  // namespace
}  // namespace ulv
