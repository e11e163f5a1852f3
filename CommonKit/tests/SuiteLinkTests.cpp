// Who each end of the link accepts, before any signature is read.
#include "CommonKit/Link/SuiteLink.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace ulv {
namespace {

const SuitePeer::Token me = SuitePeer::tokenFor(getpid(), 1, geteuid());
const SuitePeer::Token otherUser = SuitePeer::tokenFor(getpid(), 1, geteuid() + 1);
const std::string cannotReadOwn = "this app cannot read its own signature, so it can check no one's";

TEST(SuiteLinkTest, ToolAppsExpectTheHubOfTheirFlavor) {
    EXPECT_EQ(SuiteLink::expectedSenders(Suite::Flavor::release), std::vector<std::string>{"com.quembly.marrowick"});
    for (auto flavor : {Suite::Flavor::development, Suite::Flavor::test})
        EXPECT_EQ(SuiteLink::expectedSenders(flavor),
                  (std::vector<std::string>{"com.quembly.marrowick.dev", "com.quembly.marrowick.dev.test"}));
}

TEST(SuiteLinkTest, WithoutOwnTeamReleaseRefusesAndDevelopmentTakesItsOwnUser) {
    struct Case {
        Suite::Flavor flavor;
        SuitePeer::Token peer;
        std::optional<std::string> problem;
    };
    const std::vector<Case> cases{
        {Suite::Flavor::development, me, std::nullopt},
        {Suite::Flavor::test, me, std::nullopt},
        {Suite::Flavor::release, me, cannotReadOwn},
        {Suite::Flavor::development, otherUser, "it runs as another user"},
        {Suite::Flavor::release, otherUser, "it runs as another user"},
    };
    for (const auto& c : cases) {
        SuitePeer::Own own{std::nullopt, false, c.flavor, std::nullopt};
        EXPECT_FALSE(SuiteLink::checksPeers(own));
        EXPECT_EQ(SuiteLink::check(c.peer, SuiteLink::expectedSenders(c.flavor), own), c.problem)
            << static_cast<int>(c.flavor);
    }
}

TEST(SuiteLinkTest, WithOwnTeamAnEmptyListExpectsNoOne) {
    SuitePeer::Own own{"AB12CD34EF", false, Suite::Flavor::release, Signing::PublicKey{}};
    EXPECT_TRUE(SuiteLink::checksPeers(own));
    EXPECT_EQ(SuiteLink::check(me, {}, own), "no one is expected");
}

TEST(SuiteLinkTest, ThisTestProgramRunsOutsideABundleAndReadsNoTeam) {
    EXPECT_EQ(SuitePeer::ownTeam(), std::nullopt);
    EXPECT_FALSE(SuitePeer::ownIsDeveloperID());
    EXPECT_EQ(SuitePeer::Own::live().flavor, Suite::Flavor::development);
}

}  // namespace
}  // namespace ulv
