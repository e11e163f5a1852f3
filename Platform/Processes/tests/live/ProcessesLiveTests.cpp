// Real processes: launching detached, telling a process from a later one with its pid, and
// finding programs that run from bundles.
#include "Platform/Processes/Processes.h"

#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace ulv;
using namespace std::chrono_literals;

namespace {

bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
    int fd = Processes::openEndDescriptor(pid);
    if (fd < 0) return !Processes::identityOf(pid);
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(limit.count()));
    ::close(fd);
    return r == 1;
}

std::string makeBundle(const std::string& folder, const std::string& identifier) {
    return test::TemporaryBundle::make(folder, "Sleeper", "Sleeper", "/bin/sleep",
                                 {{"CFBundleIdentifier", Plist(identifier)}, {"CFBundleExecutable", Plist("Sleeper")}});
}

}  // namespace

TEST(Processes, aDetachedLaunchRunsInItsOwnSessionAndEndsOnSignal) {
    auto launched = Processes::launchDetached("/bin/sleep", {"30"});
    ASSERT_TRUE(std::holds_alternative<pid_t>(launched)) << std::get<std::string>(launched);
    pid_t pid = std::get<pid_t>(launched);
    auto identity = Processes::identityOf(pid);
    ASSERT_TRUE(identity);
    EXPECT_NE(::getsid(pid), ::getsid(0)) << "the child runs in a session of its own";
    EXPECT_NE(::getppid(), pid);

    auto launch = Processes::launchDateOf(pid);
    ASSERT_TRUE(launch);
    auto now = Date::now();
    EXPECT_LT(std::abs(now.since(*launch)), 5.0);

    // A stale identity (same pid, other start) must not reach the process.
    EXPECT_FALSE(Processes::signal(Processes::Identity{pid, identity->startTicks + 1}, SIGTERM));
    EXPECT_TRUE(Processes::isSameProcess(*identity));
    EXPECT_TRUE(Processes::signal(*identity, SIGTERM));
    EXPECT_TRUE(endsWithin(pid, 5000ms));
    EXPECT_FALSE(Processes::isSameProcess(*identity)) << "no zombie is left to count as running";
}

TEST(Processes, aProgramThatCannotRunIsReportedNotLaunched) {
    auto launched = Processes::launchDetached("/nonexistent/program");
    ASSERT_TRUE(std::holds_alternative<std::string>(launched));
    EXPECT_NE(std::get<std::string>(launched).find("No such file"), std::string::npos) << std::get<std::string>(launched);
}

TEST(Processes, programsRunningFromBundlesAreListedWithTheirIdentifier) {
    test::TemporaryFolder t{"ulv-proc"};
    auto exe = makeBundle(t.path(), "com.quembly.livetests.sleeper");
    auto launched = Processes::launchDetached(exe, {"30"});
    ASSERT_TRUE(std::holds_alternative<pid_t>(launched)) << std::get<std::string>(launched);
    pid_t pid = std::get<pid_t>(launched);

    auto apps = Processes::runningApps();
    auto it = std::find_if(apps.begin(), apps.end(), [&](const auto& a) { return a.identity.pid == pid; });
    ASSERT_NE(it, apps.end());
    EXPECT_EQ(it->bundleIdentifier, "com.quembly.livetests.sleeper");
    EXPECT_EQ(it->bundlePath, fs::path(t.path()) / "Sleeper.app");
    EXPECT_EQ(it->uid, ::getuid());
    EXPECT_FALSE(it->terminated);
    // This test program does not run from a bundle, so it is not among them.
    EXPECT_TRUE(std::none_of(apps.begin(), apps.end(), [](const auto& a) { return a.identity.pid == ::getpid(); }));

    EXPECT_TRUE(Processes::signal(it->identity, SIGTERM));
    EXPECT_TRUE(endsWithin(pid, 5000ms));
}

// Which sandbox a copy was started in, if any, and whether a lister in a given sandbox sees it.
struct SandboxCase {
    const char* title;
    std::optional<std::string> lister;  // the sandbox the listing process runs in; none outside the tests
    std::map<std::string, bool> seen;   // each copy's sandbox ("" for none) and whether it is listed
};

void PrintTo(const SandboxCase& c, std::ostream* os) { *os << c.title; }

class RunningAppsInASandbox : public testing::TestWithParam<SandboxCase> {};

TEST_P(RunningAppsInASandbox, listsOnlyTheCopiesStartedInTheSameSandboxAndEveryCopyOutsideTheTests) {
    const SandboxCase& c = GetParam();
    test::TemporaryFolder t{"ulv-proc-sandbox"};
    const auto exe = makeBundle(t.path(), "com.quembly.livetests.sleeper");
    std::map<std::string, std::unique_ptr<test::ChildProcess>> copies;
    for (const auto& [sandbox, seen] : c.seen) {
        const auto environment = sandbox.empty() ? test::environmentWith({}, {Processes::sandboxVariable})
                                                 : test::environmentWith({{Processes::sandboxVariable, sandbox}});
        copies[sandbox] = std::make_unique<test::ChildProcess>(std::vector<std::string>{exe, "30"}, environment);
        ASSERT_GT(copies[sandbox]->pid(), 0);
    }
    const char* before = std::getenv(Processes::sandboxVariable);
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    if (c.lister) ::setenv(Processes::sandboxVariable, c.lister->c_str(), 1);
    else ::unsetenv(Processes::sandboxVariable);
    EXPECT_EQ(Processes::ownSandbox(), c.lister);
    // The copies have just been started: each is listed once it runs its own program, not the launcher's.
    auto runsItsOwnProgram = [](pid_t pid) {
        std::error_code unreadable;
        return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", unreadable).filename() == "Sleeper";
    };
    for (const auto& [sandbox, copy] : copies)
        for (int i = 0; i < 500 && !runsItsOwnProgram(copy->pid()); ++i) std::this_thread::sleep_for(10ms);
    const auto apps = Processes::runningApps();
    std::map<std::string, bool> listed;
    for (const auto& [sandbox, copy] : copies)
        listed[sandbox] = std::any_of(apps.begin(), apps.end(), [&](const auto& a) { return a.identity.pid == copy->pid(); });
    if (saved) ::setenv(Processes::sandboxVariable, saved->c_str(), 1);
    else ::unsetenv(Processes::sandboxVariable);
    EXPECT_EQ(listed, c.seen);
    for (const auto& [sandbox, copy] : copies) EXPECT_EQ(Processes::sandboxOf(copy->pid()), sandbox.empty() ? std::nullopt : std::optional(sandbox));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunningAppsInASandbox,
    testing::Values(SandboxCase{"outsideTheTestsEveryCopyIsListed", std::nullopt,
                                {{"", true}, {"/tmp/sandbox-a", true}, {"/tmp/sandbox-b", true}}},
                    SandboxCase{"inASandboxOnlyItsOwnCopiesAreListed", std::string("/tmp/sandbox-a"),
                                {{"", false}, {"/tmp/sandbox-a", true}, {"/tmp/sandbox-b", false}}},
                    SandboxCase{"aSandboxWhoseNameBeginsAnothersIsAnotherSandbox", std::string("/tmp/sandbox"),
                                {{"", false}, {"/tmp/sandbox-a", false}}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(Processes, aProgramBesideTheBundlesOwnExecutableDoesNotSpeakForTheBundle) {
    test::TemporaryFolder t{"ulv-proc"};
    const auto own = makeBundle(t.path(), "com.quembly.livetests.sleeper");
    // A second program in the same MacOS folder, which the bundle does not name as its executable.
    const auto stranger = fs::path(own).parent_path() / "Stranger";
    fs::copy_file("/bin/sleep", stranger);
    fs::permissions(stranger, fs::perms::owner_all);
    auto launched = Processes::launchDetached(stranger, {"30"});
    ASSERT_TRUE(std::holds_alternative<pid_t>(launched)) << std::get<std::string>(launched);
    const pid_t pid = std::get<pid_t>(launched);

    auto app = Processes::runningApp(pid);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundlePath, fs::path(t.path()) / "Sleeper.app");
    EXPECT_FALSE(app->bundleIdentifier) << "only the bundle's own executable carries its identifier";

    EXPECT_TRUE(Processes::signal(app->identity, SIGTERM));
    EXPECT_TRUE(endsWithin(pid, 5000ms));
}

TEST(Processes, aMissingProcessHasNoIdentityOrEndDescriptor) {
    EXPECT_FALSE(Processes::identityOf(0));
    EXPECT_FALSE(Processes::identityOf(-5));
    EXPECT_FALSE(Processes::runningApp(999999999));
    EXPECT_EQ(Processes::openEndDescriptor(999999999), -1);
}

// A descriptor this process holds open without close-on-exec, as a file stream on another thread
// does, stays here: the launched program holds standard input, output and error alone.
TEST(Processes, aLaunchedProgramHoldsNoDescriptorAboveStandardError) {
    test::TemporaryFolder t{"ulv-proc-fds"};
    std::ofstream stream(t.path() + "/held-by-a-stream");
    int plain = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(plain, 3);
    auto launched = Processes::launchDetached("/bin/sleep", {"30"});
    ::close(plain);
    ASSERT_TRUE(std::holds_alternative<pid_t>(launched)) << std::get<std::string>(launched);
    pid_t pid = std::get<pid_t>(launched);
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    // Once it sleeps, what it opened while starting is closed again.
    for (int i = 0; i < 200 && fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").filename() != "sleep"; ++i)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    std::vector<std::string> held;
    for (const auto& entry : fs::directory_iterator(fds)) held.push_back(entry.path().filename().string());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<std::string>{"0", "1", "2"}));
    auto identity = Processes::identityOf(pid);
    ASSERT_TRUE(identity);
    EXPECT_TRUE(Processes::signal(*identity, SIGTERM));
    EXPECT_TRUE(endsWithin(pid, 5000ms));
}

TEST(Processes, aHandedDescriptorIsTheLaunchedProgramsDescriptorThreeAndTheOnlyOneAboveStandardError) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // Well away from 3, so that the program gets it moved there.
    const int handed = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 40);
    ::close(ends[1]);
    auto launched = Processes::launchDetached("/bin/sh", {"-c", "printf handed >&3; exec sleep 30"}, handed);
    ::close(handed);
    ASSERT_TRUE(std::holds_alternative<pid_t>(launched)) << std::get<std::string>(launched);
    const pid_t pid = std::get<pid_t>(launched);
    char said[6] = {};
    std::size_t got = 0;
    while (got < sizeof said) {
        const auto n = ::read(ends[0], said + got, sizeof said - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(std::string(said, got), "handed");
    // The kernel names the new program a moment before it closes what was marked close-on-exec, so
    // the descriptors are read again until they settle, not once.
    const std::vector<std::string> expected{"0", "1", "2", "3"};
    std::vector<std::string> held;
    for (int i = 0; i < 200; ++i) {
        held.clear();
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
            held.push_back(entry.path().filename().string());
        std::sort(held.begin(), held.end());
        if (held == expected && fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").filename() == "sleep") break;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(held, expected);
    auto identity = Processes::identityOf(pid);
    ASSERT_TRUE(identity);
    EXPECT_TRUE(Processes::signal(*identity, SIGTERM));
    EXPECT_TRUE(endsWithin(pid, 5000ms));
    ::close(ends[0]);
}

TEST(Processes, aProcessDescriptorNamesItsProcessAndNoOtherDescriptorNamesOne) {
    auto launched = Processes::launchDetached("/bin/sleep", {"30"});
    ASSERT_TRUE(std::holds_alternative<pid_t>(launched));
    const pid_t pid = std::get<pid_t>(launched);
    const int described = Processes::openEndDescriptor(pid);
    ASSERT_GE(described, 0);
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    EXPECT_EQ(Processes::processOfDescriptor(described), pid);
    EXPECT_EQ(Processes::processOfDescriptor(pipe[0]), std::nullopt);
    EXPECT_EQ(Processes::processOfDescriptor(-1), std::nullopt);
    auto identity = Processes::identityOf(pid);
    ASSERT_TRUE(identity);
    EXPECT_TRUE(Processes::signal(*identity, SIGTERM));
    EXPECT_TRUE(endsWithin(pid, 5000ms));
    ::close(described);
    ::close(pipe[0]);
    ::close(pipe[1]);
}
