// Following real processes' ends: children started for the test, this process, and another user's.
#include "CommonKit/Life/ProcessEnd.h"

#include "TestSupportKit/EventLoop.h"
#include "TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ulv {
namespace {

// A process id that named a process a moment ago and names none now.
pid_t goneProcess() {
    pid_t pid = test::ChildProcess::startSleeper();
    test::ChildProcess::killNow(pid);
    return pid;
}

// Whether a process of another user counts as running: from a child that has given up root, this
// process is another user's.
bool anotherUsersProcessCountsAsRunning() {
    if (::geteuid() != 0) return ProcessEnd::isRunning(1);
    pid_t parent = ::getpid();
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        // The signal itself is refused, for want of rights, and that is not the process's absence.
        bool refused = ::kill(parent, 0) != 0 && errno == EPERM;
        ::_exit(refused && ProcessEnd::isRunning(parent) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct RunningCase {
    const char* title;
    std::function<bool()> isRunning;
    bool expected;
};

void PrintTo(const RunningCase& c, std::ostream* os) { *os << c.title; }

class ProcessEndRunning : public testing::TestWithParam<RunningCase> {};

TEST_P(ProcessEndRunning, isFalseOnlyWhenNoSuchProcessExists) {
    EXPECT_EQ(GetParam().isRunning(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessEndRunning,
    testing::Values(RunningCase{"thisProcess", [] { return ProcessEnd::isRunning(::getpid()); }, true},
                    RunningCase{"anotherUsersProcess", anotherUsersProcessCountsAsRunning, true},
                    RunningCase{"aProcessThatEnded", [] { return ProcessEnd::isRunning(goneProcess()); }, false},
                    RunningCase{"noProcessId", [] { return ProcessEnd::isRunning(0); }, false},
                    RunningCase{"aGroupId", [] { return ProcessEnd::isRunning(-1); }, false}),
    [](const auto& info) { return std::string(info.param.title); });

class ProcessEndWatch : public testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
};

TEST_F(ProcessEndWatch, whenEndsCallsTheHandlerOnceOnTheMainThreadWhenTheProcessEnds) {
    pid_t child = test::ChildProcess::startSleeper();
    int calls = 0;
    bool onMain = false;
    auto stop = ProcessEnd::whenEnds(child, [&] {
        ++calls;
        onMain = ::gettid() == ::getpid();
    });
    ::kill(child, SIGTERM);
    ASSERT_TRUE(test::runUntil([&] { return calls > 0; }));
    ::waitpid(child, nullptr, 0);
    // Whatever else the loop does afterwards, the end is told once.
    test::runFor(0.3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    stop();
}

TEST_F(ProcessEndWatch, whenEndsTellsOfAProcessThatHadEndedAlready) {
    bool called = false;
    auto stop = ProcessEnd::whenEnds(goneProcess(), [&] { called = true; });
    EXPECT_FALSE(called) << "told from inside the call";
    EXPECT_TRUE(test::runUntil([&] { return called; }));
}

TEST_F(ProcessEndWatch, aStoppedWatchNeverCallsItsHandler) {
    pid_t child = test::ChildProcess::startSleeper();
    bool called = false;
    auto stop = ProcessEnd::whenEnds(child, [&] { called = true; });
    stop();
    test::ChildProcess::killNow(child);
    test::runFor(0.3);
    EXPECT_FALSE(called);
}

TEST_F(ProcessEndWatch, theWatchGoesOnWhenTheCallerLetsGoOfTheStopClosure) {
    pid_t child = test::ChildProcess::startSleeper();
    bool called = false;
    ProcessEnd::whenEnds(child, [&] { called = true; });
    ::kill(child, SIGTERM);
    EXPECT_TRUE(test::runUntil([&] { return called; }));
    ::waitpid(child, nullptr, 0);
}

struct WaitCase {
    const char* title;
    bool askingEnds;  // the asking closure ends the process
    bool alreadyGone;
    double atMost;
    bool expected;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.title; }

class ProcessEndWaiting : public testing::TestWithParam<WaitCase> {};

TEST_P(ProcessEndWaiting, waitForEndTellsWhetherTheProcessEndedInTime) {
    const WaitCase& c = GetParam();
    pid_t child = c.alreadyGone ? goneProcess() : test::ChildProcess::startSleeper();
    bool asked = false;
    bool ended = ProcessEnd::waitForEnd(child, c.atMost, [&] {
        asked = true;
        if (c.askingEnds) ::kill(child, SIGTERM);
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(ended, c.expected);
    if (!c.alreadyGone) test::ChildProcess::killNow(child);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessEndWaiting,
                         testing::Values(WaitCase{"endsWhenAsked", true, false, 20, true},
                                         WaitCase{"staysPastTheTime", false, false, 0.3, false},
                                         WaitCase{"goneBeforeTheWait", false, true, 20, true}),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace ulv
