// Without an application object there is no main loop: work meant for the main thread is refused,
// never run on the caller's thread in its place.
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>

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

}  // namespace
}  // namespace ulv
