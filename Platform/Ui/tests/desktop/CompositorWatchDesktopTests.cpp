// The compositing manager's comings and goings as a program hears them: xcompmgr started and killed
// several times on a private desktop, each change told once to every subscriber, with the state the
// server gives; a subscription dropped hears nothing more.
#include "Platform/Ui/Screen.h"

#include "TestSupport/ChildProcess.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ulv {
namespace {

using test::runUntil;

TEST(CompositorWatch, EveryComingAndGoingIsToldOnceToEachSubscriberAndNothingAfterItLeaves) {
    test::ensureApplication();
    ASSERT_FALSE(UiScreen::compositorRuns());
    std::vector<bool> first, second;
    Subscription one = UiScreen::onCompositorChange([&](bool runs) { first.push_back(runs); });
    auto two = std::make_unique<Subscription>(UiScreen::onCompositorChange([&](bool runs) { second.push_back(runs); }));

    std::vector<bool> expected;
    for (int round = 0; round < 3; ++round) {
        auto compositor = std::make_unique<test::ChildProcess>(std::vector<std::string>{"xcompmgr"}, std::nullopt,
                                                               test::ChildProcess::Stream::discarded);
        expected.push_back(true);
        ASSERT_TRUE(runUntil([&] { return first == expected; })) << "started, round " << round;
        EXPECT_TRUE(UiScreen::compositorRuns());
        // Gone as a crash goes: the selection is let go only by the server closing the client.
        compositor->kill();
        expected.push_back(false);
        ASSERT_TRUE(runUntil([&] { return first == expected; })) << "killed, round " << round;
        EXPECT_FALSE(UiScreen::compositorRuns());
    }
    EXPECT_EQ(second, expected) << "the second subscriber heard the same";

    two.reset();
    auto compositor = std::make_unique<test::ChildProcess>(std::vector<std::string>{"xcompmgr"}, std::nullopt,
                                                           test::ChildProcess::Stream::discarded);
    expected.push_back(true);
    ASSERT_TRUE(runUntil([&] { return first == expected; }));
    EXPECT_EQ(second.size(), expected.size() - 1) << "nothing after it left";
}

}  // namespace
}  // namespace ulv
