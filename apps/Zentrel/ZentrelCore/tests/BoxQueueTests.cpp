// One box at a time per app: the boxes behind begin one by one, or are dropped together.
#include "ZentrelCore/Flow/BoxQueue.h"

#include <gtest/gtest.h>

namespace ulv::zentrel {
namespace {

using Queue = BoxQueue<int>;
using Kind = Queue::Next::Kind;

TEST(BoxQueue, TheFirstBoxOfAnAppStartsAndTheOthersWait) {
    Queue queue;
    EXPECT_TRUE(queue.ask("com.example.pad", 1));
    EXPECT_FALSE(queue.ask("com.example.pad", 2));
    EXPECT_FALSE(queue.ask("com.example.pad", 3));
    EXPECT_TRUE(queue.ask("org.example.Terminal", 4));  // another app does not wait
    EXPECT_EQ(queue.held().at("com.example.pad"), (std::vector<int>{2, 3}));
    EXPECT_FALSE(queue.held().contains("org.example.Terminal"));
}

TEST(BoxQueue, APlacedBoxLetsTheOldestWaitingOneBegin) {
    Queue queue;
    queue.ask("pad", 1);
    queue.ask("pad", 2);
    queue.ask("pad", 3);
    EXPECT_EQ(queue.done("pad", true), (Queue::Next{Kind::begin, {2}}));
    EXPECT_TRUE(queue.underWay().contains("pad"));
    EXPECT_EQ(queue.done("pad", true), (Queue::Next{Kind::begin, {3}}));
    EXPECT_FALSE(queue.held().contains("pad"));
    EXPECT_EQ(queue.done("pad", true), (Queue::Next{Kind::nothing, {}}));
    EXPECT_FALSE(queue.underWay().contains("pad"));
    EXPECT_TRUE(queue.ask("pad", 4));
}

TEST(BoxQueue, ABoxWithoutItsWindowDropsEveryBoxBehindIt) {
    Queue queue;
    queue.ask("pad", 1);
    queue.ask("pad", 2);
    queue.ask("pad", 3);
    EXPECT_EQ(queue.done("pad", false), (Queue::Next{Kind::drop, {2, 3}}));
    EXPECT_TRUE(queue.underWay().empty());
    EXPECT_TRUE(queue.held().empty());
    EXPECT_TRUE(queue.ask("pad", 4));
}

TEST(BoxQueue, ABoxWithNoneBehindItEndsTheAppsTurn) {
    for (bool placed : {true, false}) {
        Queue queue;
        queue.ask("pad", 1);
        EXPECT_EQ(queue.done("pad", placed), (Queue::Next{Kind::nothing, {}}));
        EXPECT_TRUE(queue.underWay().empty());
    }
    Queue never;
    EXPECT_EQ(never.done("unknown", false), (Queue::Next{Kind::nothing, {}}));
}

}  // namespace
}  // namespace ulv::zentrel
