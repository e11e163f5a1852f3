// Holders sharing one window, withdrawals in the order holders came, and which outline request shows.
#include "WindowSharedKit/Outline/OutlineRequests.h"
#include "WindowSharedKit/Target/Claims.h"
#include "WindowSharedKit/Target/GestureTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

TEST(Claims, twoHoldersShareOneSearchAndTheWindowGoesWithTheLastRelease) {
    Claims<int> claims;
    int searches = 0;
    const auto find = [&]() -> std::optional<int> {
        ++searches;
        return 7;
    };
    EXPECT_EQ(claims.claim("drag", find), 7);
    EXPECT_EQ(claims.claim("outline", [&]() -> std::optional<int> {
        ++searches;
        return 9;
    }),
              7) << "a held window is the answer whatever the second search would say";
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(claims.holders, (std::vector<std::string>{"drag", "outline"}));
    claims.claim("drag", find);
    EXPECT_EQ(claims.holders.size(), 2u) << "each holder once";

    claims.release("drag");
    EXPECT_EQ(claims.window, 7);
    claims.release("outline");
    EXPECT_FALSE(claims.window);
    EXPECT_TRUE(claims.holders.empty());
}

TEST(Claims, aClaimThatFindsNothingRecordsNoHolder) {
    Claims<int> claims;
    EXPECT_FALSE(claims.claim("drag", [] { return std::optional<int>(); }));
    EXPECT_TRUE(claims.holders.empty());
    EXPECT_EQ(claims.claim("outline", [] { return std::optional<int>(3); }), 3);
    EXPECT_EQ(claims.holders, (std::vector<std::string>{"outline"}));
}

TEST(Claims, withdrawingGivesTheHoldersOnlyWhenTheTestHoldsForTheWindow) {
    Claims<int> claims;
    EXPECT_TRUE(claims.withdraw([](const int&) { return true; }).empty()) << "nothing held";
    claims.claim("a", [] { return std::optional<int>(5); });
    claims.claim("b", [] { return std::optional<int>(6); });
    EXPECT_TRUE(claims.withdraw([](const int& w) { return w == 6; }).empty());
    EXPECT_EQ(claims.window, 5);
    EXPECT_EQ(claims.withdraw([](const int& w) { return w == 5; }), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(claims.window);
    EXPECT_TRUE(claims.holders.empty());
}

TEST(GestureTarget, aWithdrawnWindowRunsEachHoldersActionInTheOrderTheyFirstClaimedIt) {
    GestureTarget target;
    std::vector<std::string> ran;
    target.whenWithdrawn("outline", [&] { ran.push_back("outline"); });
    target.whenWithdrawn("drag", [&] { ran.push_back("first drag action"); });
    target.whenWithdrawn("drag", [&] { ran.push_back("drag"); });
    const TargetWindow window{AXUIElement::window(42, 77), 42, 77, nullptr};
    target.claims.claim("drag", [&] { return std::optional<TargetWindow>(window); });
    target.claims.claim("outline", [&] { return std::optional<TargetWindow>(); });

    target.withdraw(78);
    EXPECT_TRUE(ran.empty()) << "another window's going changes nothing";
    EXPECT_TRUE(target.claims.window);

    target.withdraw(77);
    EXPECT_EQ(ran, (std::vector<std::string>{"drag", "outline"}));
    EXPECT_FALSE(target.claims.window);
    EXPECT_TRUE(target.claims.holders.empty());

    target.claims.claim("outline", [&] { return std::optional<TargetWindow>(window); });
    target.withdraw(77);
    EXPECT_EQ(ran.back(), "outline") << "actions stay stored";
    target.release("outline");  // nothing held: nothing to do
}

TEST(OutlineRequests, showTheHighestReasonAndTheEarliestOwnerAmongEquals) {
    using R = OutlineRequests<std::string>;
    struct Step {
        enum class Kind { ask, withdraw } kind;
        std::string owner;
        OutlineReason reason = OutlineReason::marking;
        std::string look = {};
        std::optional<std::string> shown;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    using K = Step::Kind;
    const auto marking = OutlineReason::marking;
    const auto changing = OutlineReason::changing;
    const Case cases[] = {
        {"a change shows over a mark until it is withdrawn",
         {{K::ask, "hover", marking, "A", "A"},
          {K::ask, "drag", changing, "B", "B"},
          {K::withdraw, "drag", marking, "", "A"},
          {K::withdraw, "hover", marking, "", std::nullopt}}},
        {"among marks the earliest owner's shows, even when a later one asks again",
         {{K::ask, "hover", marking, "A", "A"}, {K::ask, "drag", marking, "B", "A"}, {K::ask, "drag", marking, "C", "A"}}},
        {"an owner asking again keeps its place before later owners",
         {{K::ask, "hover", marking, "A", "A"},
          {K::ask, "drag", changing, "B", "B"},
          {K::ask, "hover", changing, "C", "C"},
          {K::withdraw, "hover", marking, "", "B"}}},
        {"withdrawing an owner that never asked changes nothing",
         {{K::ask, "hover", marking, "A", "A"}, {K::withdraw, "nobody", marking, "", "A"}}},
    };
    for (const Case& c : cases) {
        R requests;
        EXPECT_TRUE(requests.isEmpty());
        int n = 0;
        for (const Step& s : c.steps) {
            if (s.kind == K::ask) requests.ask(s.owner, s.reason, s.look);
            else requests.withdraw(s.owner);
            EXPECT_EQ(requests.shown(), s.shown) << c.name << ", step " << n++;
        }
    }
}

}  // namespace
}  // namespace ulv
