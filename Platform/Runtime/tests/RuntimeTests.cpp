// The suite's one subscription handle and its one weak reference to self.
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace ulv {
namespace {

TEST(Subscription, EndsOnceWhenDroppedCancelledOrReplacedAndNeverFromAMovedFromHandle) {
    int ended = 0;
    {
        Subscription kept([&] { ++ended; });
        EXPECT_TRUE(kept);
    }
    EXPECT_EQ(ended, 1) << "dropped";

    Subscription cancelled([&] { ++ended; });
    cancelled.cancel();
    cancelled.cancel();
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(ended, 2) << "cancelled twice, ended once";

    int other = 0;
    Subscription replaced([&] { ++ended; });
    replaced = Subscription([&] { ++other; });
    EXPECT_EQ(ended, 3) << "what it held before ends when it takes another";
    {
        Subscription moved = std::move(replaced);
        EXPECT_FALSE(replaced);
        EXPECT_EQ(other, 0);
    }
    EXPECT_EQ(other, 1) << "the handle moved to ends it, the one moved from does not";
    EXPECT_FALSE(Subscription()) << "empty";
}

TEST(Subscription, MayBeCancelledFromInsideWhatItEnds) {
    Subscription self;
    int ended = 0;
    self = Subscription([&] {
        ++ended;
        self.cancel();
    });
    self.cancel();
    EXPECT_EQ(ended, 1);
}

struct Owner {
    int value = 7;
    WeakSelf<Owner> self{this};
};

TEST(WeakSelf, ReadsTheObjectWhileItLivesAndNullOnceItIsGoneOrDropped) {
    auto owner = std::make_unique<Owner>();
    auto weak = owner->self.weak();
    ASSERT_NE(weak.lock(), nullptr);
    EXPECT_EQ(weak.lock()->value, 7);
    owner.reset();
    EXPECT_EQ(weak.lock(), nullptr);

    Owner dropping;
    auto early = dropping.self.weak();
    dropping.self.drop();
    EXPECT_EQ(early.lock(), nullptr);
    EXPECT_EQ(WeakSelf<Owner>::Weak().lock(), nullptr);
}

}  // namespace
}  // namespace ulv
