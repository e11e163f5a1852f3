// Without an application object there is no main loop: work meant for the main thread is refused,
// never run on the caller's thread in its place; and what waits for an application object that goes
// goes with it.
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "TestSupportKit/EventLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace ulv {
namespace {

TEST(MainQueueWithoutAnApplication, RefusesWorkFromAnyThreadAndNeverRunsIt) {
    ASSERT_FALSE(MainQueue::isRunning());
    std::atomic<int> ran = 0;
    EXPECT_FALSE(MainQueue::post([&] { ++ran; }));
    MainQueue::Handover handover;
    EXPECT_FALSE(handover.run([&] { ++ran; })) << "on the first thread";
    SerialQueue worker("suite.worker");
    bool posted = true, handed = true, handedWithMore = true;
    int meanwhile = 0;
    worker.sync([&] {
        posted = MainQueue::post([&] { ++ran; });
        handed = handover.run([&] { ++ran; });
        handedWithMore = handover.run([&] { ++ran; }, [&] { ++meanwhile; });
    });
    EXPECT_FALSE(posted);
    EXPECT_FALSE(handed);
    EXPECT_FALSE(handedWithMore);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(meanwhile, 0) << "nothing was handed over to wait beside";
}

// Hand-overs come to the main thread through a doorbell of the application object's own, made by the
// first one. One rung in while the main thread is busy, when the application object then goes, never
// runs and lets its worker go; the next application object takes hand-overs again, through a new one.
TEST(MainQueueWithApplicationsOneAfterAnother, AHandOverWaitingWhenTheApplicationGoesNeverRunsAndReleasesItsWorker) {
    MainQueue::Handover handover;
    SerialQueue worker("suite.worker");
    for (int round = 0; round < 2; ++round) {
        int argc = 1;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        std::atomic<int> ran = 0, onMain = 0;
        auto job = [&] {
            onMain += MainThread::isMain();
            ++ran;
        };
        for (int carriedOut = 1; carriedOut <= 2; ++carriedOut) {
            std::atomic<bool> returned = false;
            bool answered = false;
            worker.async([&] {
                answered = handover.run(job);
                returned = true;
            });
            ASSERT_TRUE(test::runUntil([&] { return returned.load(); })) << round;
            EXPECT_TRUE(answered) << round;
            EXPECT_EQ(ran, carriedOut) << round;
        }
        std::atomic<bool> rung = false, returned = false;
        std::optional<bool> answered;
        worker.async([&] {
            // What the worker does beside the job begins once the job is handed over.
            answered = handover.run(job, [&] { rung = true; });
            returned = true;
        });
        while (!rung) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        app.reset();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!returned && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!returned) handover.callOff();  // so that the worker can be joined all the same
        ASSERT_TRUE(returned) << "the worker still waits for a job that can never run";
        EXPECT_EQ(answered, false) << round;
        EXPECT_EQ(ran, 2) << round;
        EXPECT_EQ(onMain, 2) << round;
    }
}

// A posted job still queued when the application object goes is let go of with the toolkit's queue
// free: here its hold on an object with an event of its own still queued, which as it goes takes that
// event out of the queue. Before, the toolkit let go of the job while it held its queue's lock, and
// the program never ended; the watch says so rather than leave the test waiting for ever.
TEST(MainQueueWithApplicationsOneAfterAnother, AJobStillQueuedAtTheEndLetsGoOfWhatItHoldsAndTheProgramEnds) {
    std::mutex lock;
    std::condition_variable changed;
    bool ended = false;
    std::thread watch([&] {
        std::unique_lock guard(lock);
        if (!changed.wait_for(guard, std::chrono::seconds(20), [&] { return ended; })) {
            std::fprintf(stderr, "the application object never finished going\n");
            std::_Exit(1);
        }
    });
    for (int round = 0; round < 2; ++round) {
        int argc = 1;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        QPointer<QObject> held = new QObject;
        std::atomic<int> ran = 0;
        ASSERT_TRUE(MainQueue::post([&ran, owned = std::shared_ptr<QObject>(held.data())] { ++ran; }));
        // Queued behind the job, so that the object still has it when the job lets go of it.
        QCoreApplication::postEvent(held.data(), new QEvent(QEvent::User));
        app.reset();
        EXPECT_TRUE(held.isNull()) << round;
        EXPECT_EQ(ran, 0) << round;
    }
    {
        std::lock_guard guard(lock);
        ended = true;
    }
    changed.notify_all();
    watch.join();
}

}  // namespace
}  // namespace ulv
