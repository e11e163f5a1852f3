// The posters of notices over made-up bus answers: each connection weighed once and off the main
// thread, its verdict kept until it leaves the bus, and a flood dropped before anything is asked.
#include "CommonKit/Notices/NoticePosters.h"

#include "Platform/Processes/Processes.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <unistd.h>

namespace ulv {
namespace {

class NoticePostersTest : public ::testing::Test {
protected:
    NoticePosters::Seams seams() {
        auto s = NoticePosters::Seams::atOnce(
            [this](const std::string& sender) -> std::optional<SuitePeer::Token> {
                ++askedAbout[sender];
                if (sender == ":1.gone") return std::nullopt;
                return SuitePeer::tokenFor(sender == ":1.ours" ? 100 : 200, 1, 0);
            },
            [](const SuitePeer::Token& poster) -> NoticePosters::Problem {
                if (SuitePeer::holderOf(poster)->pid == 100) return std::nullopt;
                return "not ours";
            });
        s.offMain = [this](NoticePosters::Work work) { offMain.push_back(std::move(work)); };
        s.now = [this] { return now; };
        s.whenGone = [this](const std::string& sender, std::function<void()> gone) {
            leaves[sender] = std::move(gone);
            return Subscription([this, sender] { leaves.erase(sender); });
        };
        return s;
    }
    void runOffMain() {
        while (!offMain.empty()) {
            auto work = std::move(offMain.front());
            offMain.pop_front();
            work();
        }
    }
    // Weighs one notice; gives whether it was taken (not dropped) and counts the verdicts.
    bool weigh(NoticePosters& posters, const std::string& sender) {
        return posters.weigh(sender, [this](const NoticePosters::Problem& problem) { ++(problem ? refused : taken); });
    }

    Uptime now{1000};
    std::deque<NoticePosters::Work> offMain;
    std::map<std::string, int> askedAbout;
    std::map<std::string, std::function<void()>> leaves;
    int taken = 0, refused = 0;
};

TEST_F(NoticePostersTest, APosterIsWeighedOffTheMainThreadAndItsNoticesWaitForTheVerdict) {
    NoticePosters posters(seams());
    EXPECT_TRUE(weigh(posters, ":1.ours"));
    EXPECT_TRUE(weigh(posters, ":1.ours"));
    EXPECT_EQ(taken, 0) << "nothing is decided before the weighing has run";
    EXPECT_EQ(askedAbout[":1.ours"], 0) << "the bus is not asked on the main thread";
    runOffMain();
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(askedAbout[":1.ours"], 1);
    EXPECT_TRUE(weigh(posters, ":1.ours"));
    EXPECT_EQ(taken, 3) << "a kept verdict answers at once";
    EXPECT_TRUE(offMain.empty());
}

TEST_F(NoticePostersTest, AVerdictIsKeptUntilItsConnectionLeavesTheBus) {
    NoticePosters posters(seams());
    weigh(posters, ":1.other");
    runOffMain();
    now = now.adding(10);
    weigh(posters, ":1.other");
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(askedAbout[":1.other"], 1);
    ASSERT_TRUE(leaves.contains(":1.other"));
    leaves.at(":1.other")();
    EXPECT_EQ(posters.keptCount(), 0u);
    weigh(posters, ":1.other");
    runOffMain();
    EXPECT_EQ(askedAbout[":1.other"], 2) << "weighed again once it had gone";
}

TEST_F(NoticePostersTest, AConnectionTheBusNoLongerKnowsIsRefusedAndNothingOfItIsKept) {
    NoticePosters posters(seams());
    weigh(posters, ":1.gone");
    runOffMain();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(posters.keptCount(), 0u);
    EXPECT_TRUE(posters.weigh(std::nullopt, [&](const NoticePosters::Problem& p) {
        EXPECT_EQ(p, "the bus did not say who posted it");
    }));
}

TEST_F(NoticePostersTest, AFloodFromOneProgramIsDroppedBeyondItsRateAfterOneWeighing) {
    NoticePosters posters(seams());
    int dropped = 0;
    for (int i = 0; i < 20000; ++i) dropped += !weigh(posters, ":1.ours");
    runOffMain();
    EXPECT_EQ(askedAbout[":1.ours"], 1);
    EXPECT_EQ(taken, static_cast<int>(NoticePosters::burstOfOne));
    EXPECT_EQ(dropped, 20000 - taken);
    now = now.adding(1);
    for (int i = 0; i < 100; ++i) weigh(posters, ":1.ours");
    EXPECT_EQ(taken, static_cast<int>(NoticePosters::burstOfOne + NoticePosters::rateOfOne)) << "a second later";
}

TEST_F(NoticePostersTest, AFloodFromManyConnectionsIsBoundedTogether) {
    NoticePosters posters(seams());
    int weighed = 0;
    for (int i = 0; i < 5000; ++i) weighed += weigh(posters, ":1.many" + std::to_string(i));
    EXPECT_EQ(weighed, static_cast<int>(NoticePosters::burstOfAll));
    EXPECT_EQ(offMain.size(), static_cast<std::size_t>(NoticePosters::burstOfAll)) << "no more weighings than that";
    runOffMain();
    // Verdicts are kept only up to their bound, however many connections come and stay.
    for (int second = 1; second <= 60; ++second) {
        now = now.adding(1);
        for (int i = 0; i < 20; ++i) weigh(posters, ":1.s" + std::to_string(second) + "." + std::to_string(i));
        runOffMain();
    }
    EXPECT_LE(posters.keptCount(), NoticePosters::mostKept);
}

// The link's own check decides: another user never; a program that can read its own seal takes only a
// poster sealed as the app it claims to be, one that cannot takes any poster of its user as the link does.
TEST(NoticePosterProblem, IsTheLinksCheckOfTheAppThePosterClaimsToBe) {
    const auto identity = Processes::identityOf(::getpid());
    ASSERT_TRUE(identity);
    const auto me = SuitePeer::tokenFor(::getpid(), identity->startTicks, ::geteuid());
    const auto claimsOrrelan = [](std::int32_t) { return std::optional<std::string>("com.quembly.orrelan"); };
    const auto claimsNothing = [](std::int32_t) { return std::optional<std::string>(); };
    const SuitePeer::Own sealedRelease{"ABCDEFGHJK", false, Suite::Flavor::release, Signing::PublicKey{}};
    const SuitePeer::Own unsealedDevelopment{std::nullopt, false, Suite::Flavor::development, std::nullopt};
    const SuitePeer::Own unsealedRelease{std::nullopt, false, Suite::Flavor::release, std::nullopt};
    struct Case {
        const char* what;
        SuitePeer::Token poster;
        std::function<std::optional<std::string>(std::int32_t)> claims;
        SuitePeer::Own own;
        NoticePosters::Problem problem;
    };
    const std::vector<Case> cases{
        {"unsealed, to a development program", me, claimsOrrelan, unsealedDevelopment, std::nullopt},
        {"unsealed, to a sealed release program", me, claimsOrrelan, sealedRelease, "its signature is not valid (-67062)"},
        {"anyone, to a release program that cannot read its own seal", me, claimsOrrelan, unsealedRelease,
         "this app cannot read its own signature, so it can check no one's"},
        {"no suite app", me, claimsNothing, unsealedDevelopment, "it runs from no bundle of the programs that may post it"},
        {"another user", SuitePeer::tokenFor(::getpid(), identity->startTicks, ::geteuid() + 1), claimsOrrelan,
         unsealedDevelopment, "it runs as another user"},
    };
    for (const auto& c : cases) EXPECT_EQ(NoticePosters::problemOf(c.poster, c.claims, c.own), c.problem) << c.what;
}

}  // namespace
}  // namespace ulv
