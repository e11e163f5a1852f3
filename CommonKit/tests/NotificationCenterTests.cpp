// The local center: who hears a notice, observers that come and go while one is delivered, and
// notices posted from other threads.
#include "CommonKit/Notices/NotificationCenter.h"

#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace ulv {
namespace {

struct Hearing {
    const char* title;
    std::string observedName;
    std::optional<std::string> observedObject;
    std::string postedName;
    std::optional<std::string> postedObject;
    bool heard;
    std::optional<std::string> objectHeard;
};

void PrintTo(const Hearing& c, std::ostream* os) { *os << c.title; }

class LocalCenterHearing : public testing::TestWithParam<Hearing> {
protected:
    void SetUp() override { test::ensureApplication(); }
};

TEST_P(LocalCenterHearing, deliversOnlyTheNameAndObjectObserved) {
    const Hearing& c = GetParam();
    LocalNotificationCenter center;
    std::vector<Notification> heard;
    auto observing = center.onMain(c.observedName, c.observedObject, [&](const Notification& n) { heard.push_back(n); });
    center.post(Notification{c.postedName, c.postedObject, std::nullopt});
    ASSERT_EQ(heard.size(), c.heard ? 1u : 0u);
    if (c.heard) {
        EXPECT_EQ(heard[0].name, c.postedName);
        EXPECT_EQ(heard[0].object, c.objectHeard);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalCenterHearing,
    testing::Values(Hearing{"anyObjectHearsAnObject", "a", std::nullopt, "a", "x", true, "x"},
                    Hearing{"anyObjectHearsNone", "a", std::nullopt, "a", std::nullopt, true, std::nullopt},
                    Hearing{"objectHearsItself", "a", "x", "a", "x", true, "x"},
                    Hearing{"objectMissesAnother", "a", "x", "a", "y", false, std::nullopt},
                    Hearing{"objectMissesNone", "a", "x", "a", std::nullopt, false, std::nullopt},
                    Hearing{"emptyObjectObservesAny", "a", "", "a", "y", true, "y"},
                    Hearing{"emptyObjectPostedIsNone", "a", std::nullopt, "a", "", true, std::nullopt},
                    Hearing{"otherNameMissed", "a", std::nullopt, "b", std::nullopt, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.title); });

class LocalCenter : public testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
};

TEST_F(LocalCenter, aRemovedObserverIsNeverCalledEvenWhenRemovedDuringTheSameDelivery) {
    LocalNotificationCenter center;
    std::vector<std::string> calls;
    Subscription second;
    auto first = center.onMain("n", std::nullopt, [&](const Notification&) {
        calls.push_back("first");
        second.cancel();
    });
    second = center.onMain("n", std::nullopt, [&](const Notification&) { calls.push_back("second"); });
    center.post(Notification{"n", {}, {}});
    center.post(Notification{"n", {}, {}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST_F(LocalCenter, anObserverMayRemoveItselfWhileItRuns) {
    LocalNotificationCenter center;
    int calls = 0;
    Subscription self;
    self = center.onMain("n", std::nullopt, [&](const Notification&) {
        ++calls;
        self.cancel();
    });
    center.post(Notification{"n", {}, {}});
    center.post(Notification{"n", {}, {}});
    EXPECT_EQ(calls, 1);
}

TEST_F(LocalCenter, droppingTheSubscriptionEndsTheObservingAndOneKeptLongerThanItsCenterDoesNothing) {
    int calls = 0;
    Subscription outliving;
    {
        LocalNotificationCenter center;
        {
            auto observing = center.onMain("n", std::nullopt, [&](const Notification&) { ++calls; });
            center.post(Notification{"n", {}, {}});
        }
        center.post(Notification{"n", {}, {}});
        EXPECT_EQ(calls, 1);
        outliving = center.onMain("n", std::nullopt, [&](const Notification&) { ++calls; });
        EXPECT_TRUE(outliving);
    }
    outliving.cancel();
    EXPECT_EQ(calls, 1);
}

TEST_F(LocalCenter, aNoticePostedOnAnotherThreadArrivesOnTheMainThread) {
    LocalNotificationCenter center;
    std::optional<std::thread::id> ranOn;
    auto observing = center.onMain("n", std::nullopt, [&](const Notification&) { ranOn = std::this_thread::get_id(); });
    std::thread([&] { center.post(Notification{"n", {}, {}}); }).join();
    EXPECT_FALSE(ranOn) << "delivered on the posting thread";
    ASSERT_TRUE(test::runUntil([&] { return ranOn.has_value(); }));
    EXPECT_EQ(*ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace ulv
