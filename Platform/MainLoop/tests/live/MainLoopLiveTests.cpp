// The main-loop sources against the real kernel facilities: timers, worker threads, process ends,
// folder changes and signals, all delivered on the main thread.
#include "Platform/MainLoop/FileSystemSource.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/ProcessEndSource.h"
#include "Platform/MainLoop/QuitSignals.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/MainLoop/SignalSource.h"
#include "Platform/MainLoop/SignalStack.h"
#include "Platform/MainLoop/Timer.h"
#include "TestSupportKit/EventLoop.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

using test::runFor;
using test::runUntil;

// A child that lives until its pipe is closed.
struct Child {
    pid_t pid = -1;
    int hold = -1;
    Child() {
        int ends[2];
        if (::pipe(ends) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ends[1]);
            char c;
            [[maybe_unused]] auto n = ::read(ends[0], &c, 1);
            ::_exit(0);
        }
        ::close(ends[0]);
        hold = ends[1];
    }
    void end() {
        if (hold >= 0) ::close(hold);
        hold = -1;
    }
    void reap() {
        end();
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Child() { reap(); }
};

struct ToleranceCase {
    double interval;
    std::optional<double> given;
    double kept;
};

std::string toleranceCaseName(const testing::TestParamInfo<ToleranceCase>& info) {
    const char* names[] = {"Default", "Given", "Zero", "NegativeTakenAsZero"};
    return names[info.index];
}

class TimerTolerance : public testing::TestWithParam<ToleranceCase> {};

TEST_P(TimerTolerance, IsKeptAndSeenByTheHandlerOnTheMainThread) {
    const auto& c = GetParam();
    std::optional<double> seen;
    bool onMain = false;
    auto timer = Timer::onMain(c.interval, false, c.given, [&](Timer& t) {
        seen = t.tolerance();
        onMain = MainThread::isMain();
    });
    EXPECT_DOUBLE_EQ(timer->tolerance(), c.kept);
    ASSERT_TRUE(runUntil([&] { return seen.has_value(); }));
    EXPECT_DOUBLE_EQ(*seen, c.kept);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(timer->isActive()) << "a one-shot timer is over after its firing";
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerTolerance,
                         testing::Values(ToleranceCase{0.2, std::nullopt, 0.02}, ToleranceCase{0.05, 0.5, 0.5},
                                         ToleranceCase{0.05, 0.0, 0.0}, ToleranceCase{0.05, -1.0, 0.0}),
                         toleranceCaseName);

TEST(Timer, DefaultToleranceIsATenthOfTheInterval) {
    Timer timer(2, true, std::nullopt, [](Timer&) {});
    EXPECT_DOUBLE_EQ(timer.tolerance(), 0.2);
    EXPECT_FALSE(timer.isActive()) << "made, not started";
}

TEST(Timer, RepeatingTimerFiresUntilItsHandlerStopsIt) {
    int firings = 0;
    auto timer = Timer::onMain(0.01, true, std::nullopt, [&](Timer& t) {
        if (++firings == 3) t.stop();
    });
    ASSERT_TRUE(runUntil([&] { return firings == 3; }));
    runFor(0.1);
    EXPECT_EQ(firings, 3);
}

TEST(Timer, HandlerMayDestroyItsOwnTimer) {
    std::unique_ptr<Timer> timer;
    bool fired = false;
    timer = Timer::onMain(0.01, true, std::nullopt, [&](Timer&) {
        fired = true;
        timer.reset();
    });
    ASSERT_TRUE(runUntil([&] { return fired; }));
    EXPECT_EQ(timer, nullptr);
    runFor(0.05);
}

TEST(MainQueue, PostedJobsRunOnTheMainThreadInOrder) {
    std::vector<int> ran;
    std::atomic<bool> offMain = false;
    SerialQueue worker("suite.poster");
    worker.sync([&] {
        offMain = !MainThread::isMain();
        for (int i = 0; i < 5; ++i) MainQueue::post([&ran, i] {
                MainThread::assertOn();
                ran.push_back(i);
            });
    });
    EXPECT_TRUE(offMain);
    ASSERT_TRUE(runUntil([&] { return ran.size() == 5; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

std::string threadName() {
    char name[16] = {};
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    return name;
}

TEST(SerialQueue, RunsJobsInOrderOnItsNamedThreadWithQuitSignalsBlocked) {
    SerialQueue queue("suite.hang-watch");
    std::vector<int> order;
    std::vector<std::string> names;
    bool blocked = true;
    for (int i = 0; i < 50; ++i)
        queue.async([&, i] {
            order.push_back(i);
            names.push_back(threadName());
            for (int s : quitSignals) blocked = blocked && isBlockedInThisThread(s);
        });
    ASSERT_TRUE(queue.sync([] {}));
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    for (const auto& n : names) EXPECT_EQ(n, "suite.hang-watc") << "the system keeps 15 bytes of the label";
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, RunsNamedWithTheQuitSignalsBlockedAndLeavesTheCallersMaskAlone) {
    std::string name;
    std::vector<bool> blocked;
    {
        SerialQueue queue("suite.link");
        queue.sync([&] {
            name = threadName();
            for (int s : quitSignals) blocked.push_back(isBlockedInThisThread(s));
        });
    }
    EXPECT_EQ(name, "suite.link");
    EXPECT_EQ(blocked, (std::vector<bool>{true, true, true}));
    for (int s : quitSignals) EXPECT_FALSE(isBlockedInThisThread(s)) << s;
}

TEST(SerialQueue, EachWorkerHasASignalStackOfItsOwn) {
    SerialQueue first("suite.first"), second("suite.second");
    auto stackOf = [](SerialQueue& queue) {
        stack_t stack{};
        queue.sync([&] { ::sigaltstack(nullptr, &stack); });
        return stack;
    };
    stack_t a = stackOf(first), b = stackOf(second);
    EXPECT_FALSE(a.ss_flags & SS_DISABLE);
    EXPECT_FALSE(b.ss_flags & SS_DISABLE);
    EXPECT_GE(a.ss_size, SignalStack::size());
    EXPECT_NE(a.ss_sp, b.ss_sp);
}

TEST(SignalStack, GivesTheThreadBackTheStackItHadBefore) {
    stack_t before{};
    ::sigaltstack(nullptr, &before);
    {
        SignalStack stack;
        ASSERT_TRUE(stack.isInstalled());
        stack_t during{};
        ::sigaltstack(nullptr, &during);
        EXPECT_FALSE(during.ss_flags & SS_DISABLE);
        EXPECT_NE(during.ss_sp, before.ss_sp);
    }
    stack_t after{};
    ::sigaltstack(nullptr, &after);
    EXPECT_EQ(after.ss_sp, before.ss_sp);
    EXPECT_EQ(after.ss_flags & SS_DISABLE, before.ss_flags & SS_DISABLE);
}

TEST(SerialQueue, DelayedJobRunsAfterJobsDueBeforeIt) {
    SerialQueue queue("suite.test");
    std::vector<std::string> order;
    std::mutex m;
    std::atomic<bool> last = false;
    queue.asyncAfter(0.05, [&] {
        std::lock_guard l(m);
        order.push_back("later");
        last = true;
    });
    queue.asyncAfter(0.0, [&] {
        std::lock_guard l(m);
        order.push_back("now");
    });
    queue.async([&] {
        std::lock_guard l(m);
        order.push_back("plain");
    });
    while (!last) queue.sync([] {});
    EXPECT_EQ(order, (std::vector<std::string>{"now", "plain", "later"}));
}

TEST(SerialQueue, SyncFromItsOwnThreadRunsAtOnceInsteadOfWaitingForItself) {
    SerialQueue queue("suite.test");
    bool inner = false;
    ASSERT_TRUE(queue.sync([&] { EXPECT_TRUE(queue.sync([&] { inner = true; })); }));
    EXPECT_TRUE(inner);
}

TEST(SerialQueue, StopDropsJobsNotStartedAndRefusesNewOnes) {
    auto queue = std::make_unique<SerialQueue>("suite.test");
    std::atomic<bool> ran = false;
    queue->asyncAfter(60, [&] { ran = true; });
    queue->stop();
    EXPECT_FALSE(queue->async([&] { ran = true; }));
    EXPECT_FALSE(queue->sync([&] { ran = true; }));
    queue.reset();
    EXPECT_FALSE(ran);
}

TEST(SerialQueue, JobMayStopItsOwnQueue) {
    auto queue = std::make_unique<SerialQueue>("suite.test");
    std::atomic<bool> later = false;
    EXPECT_TRUE(queue->sync([&] {
        queue->stop();
        queue->async([&] { later = true; });
    }));
    queue.reset();
    EXPECT_FALSE(later);
}

TEST(MainHandover, RunsTheJobOnTheMainThreadWhileTheWorkerWaits) {
    MainQueue::Handover handover;
    SerialQueue worker("suite.worker");
    std::atomic<bool> ran = false, returned = false, onMain = false, answered = false;
    worker.async([&] {
        answered = handover.run([&] {
            onMain = MainThread::isMain();
            ran = true;
        });
        returned = true;
        MainQueue::post([] {});  // wakes the main loop to look
    });
    ASSERT_TRUE(runUntil([&] { return returned.load(); }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(answered);
    bool atOnce = false;
    EXPECT_TRUE(handover.run([&] { atOnce = true; }));
    EXPECT_TRUE(atOnce) << "on the main thread it runs at once";
}

TEST(MainHandover, CalledOffItReleasesAWaitingWorkerSoTheMainThreadCanJoinIt) {
    MainQueue::Handover handover;
    auto worker = std::make_unique<SerialQueue>("suite.worker");
    std::atomic<bool> waiting = false, ran = false;
    std::optional<bool> answered;
    worker->async([&] {
        waiting = true;
        answered = handover.run([&] { ran = true; });
    });
    while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The main thread does not turn its loop: without the call-off this join would never end.
    handover.callOff();
    worker.reset();
    EXPECT_EQ(answered, false);
    runFor(0.05);
    EXPECT_FALSE(ran) << "a called-off job never runs, also once the main loop turns";
    EXPECT_FALSE(handover.run([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST(MainHandover, AJobBegunIsWaitedForEvenWhenCalledOffMeanwhile) {
    MainQueue::Handover handover;
    SerialQueue worker("suite.worker");
    std::atomic<bool> returned = false, insideSaysSo = false;
    std::optional<bool> answered;
    bool finished = false;
    worker.async([&] {
        answered = handover.run([&] {
            insideSaysSo = handover.isRunningAJob();
            handover.callOff();
            finished = true;
        });
        returned = true;
        MainQueue::post([] {});  // wakes the main loop to look
    });
    ASSERT_TRUE(runUntil([&] { return returned.load(); }));
    EXPECT_TRUE(finished);
    EXPECT_EQ(answered, true);
    EXPECT_TRUE(insideSaysSo);
    EXPECT_FALSE(handover.isRunningAJob());
}

TEST(MainHandover, WithPatienceAJobTheBusyMainThreadDidNotBeginInTimeNeverRuns) {
    MainQueue::Handover handover;
    SerialQueue worker("suite.worker");
    std::atomic<bool> returned = false, ran = false;
    std::atomic<double> waited = 0;
    std::optional<bool> answered;
    worker.async([&] {
        const auto start = std::chrono::steady_clock::now();
        answered = handover.run([&] { ran = true; }, 0.3);
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        returned = true;
    });
    // The main thread is busy and turns no loop until the worker has given up.
    while (!returned) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(answered, false);
    EXPECT_GE(waited.load(), 0.3);
    runFor(0.1);
    EXPECT_FALSE(ran) << "given up, it never runs, also once the main loop turns";
}

TEST(MainHandover, WithPatienceAJobBegunInTimeIsWaitedForToItsEnd) {
    MainQueue::Handover handover;
    SerialQueue worker("suite.worker");
    std::atomic<bool> returned = false;
    std::optional<bool> answered;
    bool finished = false;
    worker.async([&] {
        answered = handover.run(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                finished = true;
            },
            0.1);
        returned = true;
        MainQueue::post([] {});  // wakes the main loop to look
    });
    ASSERT_TRUE(runUntil([&] { return returned.load(); }));
    EXPECT_EQ(answered, true);
    EXPECT_TRUE(finished) << "what it answered is what the job did";
}

// The worker's other wait runs while the main thread still has the job, and the hand-over ends only
// once both are over, whichever ends first.
TEST(MainHandover, WhatTheWorkerDoesMeanwhileRunsWhileTheMainThreadHasTheJobAndBothAreWaitedFor) {
    for (const bool jobFirst : {false, true}) {
        MainQueue::Handover handover;
        SerialQueue worker("suite.worker");
        std::atomic<bool> inMeanwhile = false, letMeanwhileEnd = false, returned = false, ran = false;
        std::atomic<bool> jobBeganFirst = false, jobOnMain = false, meanwhileOnMain = true;
        std::optional<bool> answered;
        worker.async([&] {
            answered = handover.run(
                [&] {
                    jobOnMain = MainThread::isMain();
                    jobBeganFirst = !inMeanwhile;
                    ran = true;
                },
                [&] {
                    meanwhileOnMain = MainThread::isMain();
                    inMeanwhile = true;
                    while (!letMeanwhileEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                });
            returned = true;
            MainQueue::post([] {});  // wakes the main loop to look
        });
        // The main thread turns no loop yet: the worker is already in its other wait.
        while (!inMeanwhile) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(ran) << jobFirst;
        if (jobFirst) {
            ASSERT_TRUE(runUntil([&] { return ran.load(); })) << jobFirst;
            runFor(0.05);
            EXPECT_FALSE(returned) << "its other wait is not over yet";
            letMeanwhileEnd = true;
        } else {
            letMeanwhileEnd = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(returned) << "the job has not run yet";
        }
        ASSERT_TRUE(runUntil([&] { return returned.load(); })) << jobFirst;
        EXPECT_EQ(answered, true) << jobFirst;
        EXPECT_TRUE(jobOnMain) << jobFirst;
        EXPECT_FALSE(meanwhileOnMain) << jobFirst;
        EXPECT_FALSE(jobBeganFirst) << jobFirst;
    }
}

TEST(ProcessEndSource, FiresOnceOnTheMainThreadWhenTheChildEnds) {
    Child child;
    ASSERT_GT(child.pid, 0);
    int calls = 0;
    bool onMain = false;
    ProcessEndSource source(child.pid, [&] {
        ++calls;
        onMain = MainThread::isMain();
    });
    ASSERT_TRUE(source.isWatching());
    runFor(0.05);
    EXPECT_EQ(calls, 0) << "the child still runs";
    child.end();
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    runFor(0.1);  // an ended child stays readable: a second call would come now
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
}

TEST(ProcessEndSource, NeverFiresAfterStop) {
    Child child;
    ASSERT_GT(child.pid, 0);
    bool called = false;
    ProcessEndSource source(child.pid, [&] { called = true; });
    source.stop();
    child.reap();
    runFor(0.1);
    EXPECT_FALSE(called);
}

TEST(ProcessEndSource, AProcessAlreadyGoneFiresOnceFromTheMainQueue) {
    Child child;
    pid_t pid = child.pid;
    child.reap();
    int calls = 0;
    ProcessEndSource source(pid, [&] { ++calls; });
    EXPECT_EQ(calls, 0) << "not from inside the constructor";
    EXPECT_TRUE(source.isWatching());
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    runFor(0.05);
    EXPECT_EQ(calls, 1);
}

TEST(ProcessEndSource, StoppedBeforeTheQueuedCallForAGoneProcessNeverFires) {
    Child child;
    pid_t pid = child.pid;
    child.reap();
    bool called = false;
    {
        ProcessEndSource source(pid, [&] { called = true; });
    }
    runFor(0.05);
    EXPECT_FALSE(called);
}

TEST(ProcessHandle, WaitForEndReturnsWhenTheChildEndsAndReportsARunningOne) {
    Child child;
    ProcessHandle handle(child.pid);
    EXPECT_EQ(handle.state(), ProcessHandle::State::running);
    EXPECT_FALSE(handle.waitForEnd(0.05));
    child.end();
    EXPECT_TRUE(handle.waitForEnd(30));
    EXPECT_EQ(handle.state(), ProcessHandle::State::ended);
}

TEST(FileSystemSource, FiresOnTheMainThreadWhenAFileIsCreatedInTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int calls = 0;
    bool onMain = false;
    FileSystemSource source(dir.path().toStdString(), [&] {
        ++calls;
        onMain = MainThread::isMain();
    });
    ASSERT_TRUE(source.isWatching());
    std::ofstream(dir.filePath("report.ips").toStdString()) << "x";
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    EXPECT_TRUE(onMain);
}

TEST(FileSystemSource, StoppedSourceStaysQuiet) {
    QTemporaryDir dir;
    bool called = false;
    FileSystemSource source(dir.path().toStdString(), [&] { called = true; });
    source.stop();
    EXPECT_FALSE(source.isWatching());
    std::ofstream(dir.filePath("report.ips").toStdString()) << "x";
    runFor(0.1);
    EXPECT_FALSE(called);
}

TEST(FileSystemSource, MissingFolderIsNotWatched) {
    QTemporaryDir dir;
    FileSystemSource source(dir.filePath("absent").toStdString(), [] {});
    EXPECT_FALSE(source.isWatching());
}

struct SignalCase {
    int sent;
};

class QuitSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(QuitSignal, ReachesOnlyItsSourceOnTheMainThreadWhileTheWorkerBlocksIt) {
    const int sent = GetParam().sent;
    std::vector<int> termSeen, hupSeen;
    bool onMain = true;
    SignalSource term({SIGTERM, SIGINT}, [&](int s) {
        termSeen.push_back(s);
        onMain = onMain && MainThread::isMain();
    });
    SignalSource hup({SIGHUP}, [&](int s) {
        hupSeen.push_back(s);
        onMain = onMain && MainThread::isMain();
    });
    ASSERT_TRUE(term.isCatching());
    SerialQueue worker("suite.worker");
    bool blockedThere = false;
    worker.sync([&] {
        blockedThere = isBlockedInThisThread(sent);
        ::kill(::getpid(), sent);
    });
    EXPECT_TRUE(blockedThere);
    EXPECT_FALSE(isBlockedInThisThread(sent)) << "the main thread takes it";
    ASSERT_TRUE(runUntil([&] { return termSeen.size() + hupSeen.size() > 0; }));
    runFor(0.05);
    EXPECT_TRUE(onMain);
    if (sent == SIGHUP) {
        EXPECT_EQ(hupSeen, std::vector<int>{SIGHUP});
        EXPECT_TRUE(termSeen.empty());
    } else {
        EXPECT_EQ(termSeen, std::vector<int>{sent});
        EXPECT_TRUE(hupSeen.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitSignal,
                         testing::Values(SignalCase{SIGTERM}, SignalCase{SIGINT}, SignalCase{SIGHUP}),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param.sent)); });

TEST(SignalSource, StoppingTheLastSourceGivesBackTheEarlierDisposition) {
    struct sigaction before {};
    ::sigaction(SIGHUP, nullptr, &before);
    {
        SignalSource hup({SIGHUP}, [](int) {});
        struct sigaction during {};
        ::sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace ulv

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
