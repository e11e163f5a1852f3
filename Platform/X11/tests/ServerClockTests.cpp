// The server's 32-bit millisecond stamps read on the uptime clock, across the wrap of the stamps.
#include "Platform/X11/ServerClock.h"

#include <gtest/gtest.h>

namespace ulv::X11 {
namespace {

TEST(ServerClock, AStampIsPlacedOnTheUptimeClockByTheSampleTakenHalfwayThroughItsRoundTrip) {
    // The server read 5000 ms while we asked at 100.000 s and heard at 100.010 s.
    const ServerClock clock = ServerClock::fromSample(5000, Uptime{100.000}, Uptime{100.010});
    EXPECT_NEAR(clock.uncertainty(), 0.005, 1e-9);
    EXPECT_NEAR(clock.uptimeOf(5000, Uptime{100.5}).seconds, 100.005, 1e-6);
    EXPECT_NEAR(clock.uptimeOf(5150, Uptime{100.5}).seconds, 100.155, 1e-6);
    // A stamp after now lies after now: such a press is no late one.
    EXPECT_GT(clock.uptimeOf(6000, Uptime{100.5}).seconds, 100.5);
}

TEST(ServerClock, StampsJustBeforeAndAfterTheWrapStayInOrder) {
    // The server's clock is 10 ms short of its wrap at uptime 50 s.
    const ServerClock clock = ServerClock::fromSample(4294967286u, Uptime{50}, Uptime{50});
    const Uptime now{50.5};  // 490 ms after the wrap
    EXPECT_NEAR(clock.uptimeOf(4294967286u, now).seconds, 50.0, 1e-6);
    EXPECT_NEAR(clock.uptimeOf(4294967295u, now).seconds, 50.009, 1e-6);
    EXPECT_NEAR(clock.uptimeOf(0, now).seconds, 50.010, 1e-6);
    EXPECT_NEAR(clock.uptimeOf(390, now).seconds, 50.400, 1e-6);
}

TEST(ServerClock, AServerThatStartedLongAfterUsAndOneWhoseStampsWrappedManyTimesReadAlike) {
    for (const double start : {0.0, 3.0e6, 4294967.296 * 7 + 12.5}) {
        const ServerClock clock = ServerClock::fromSample(1000, Uptime{start + 1}, Uptime{start + 1});
        EXPECT_NEAR(clock.uptimeOf(1200, Uptime{start + 2}).seconds, start + 1.2, 1e-5) << start;
    }
}

}  // namespace
}  // namespace ulv::X11
