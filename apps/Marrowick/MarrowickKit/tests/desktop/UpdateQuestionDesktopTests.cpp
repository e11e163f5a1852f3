// The roll-up app's question before an update, on the suite's real request panel: an answer runs its
// action once, and a question another panel replaces counts as Cancel.
#include "MarrowickKit/Update/UpdateRun.h"

#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

struct UpdateQuestionTest : ::testing::Test {
    void SetUp() override { test::ensureApplication(); }
    int continued = 0, cancelled = 0;
    void ask() {
        UpdateRun::askOnPanel("Dulmere will restore 2 rolled-up windows.", [this] { ++continued; }, [this] { ++cancelled; });
    }
};

TEST_F(UpdateQuestionTest, AQuestionReplacedByAnotherPanelCountsAsCancel) {
    ask();
    ASSERT_TRUE(AccessRequest::isShowing());
    AccessRequest::show("Ulvastra", "Another question", nullptr, "Allow", "Not Now", [] {}, [] {});
    EXPECT_TRUE(test::runUntil([&] { return cancelled == 1; }));
    EXPECT_EQ(continued, 0);
    AccessRequest::current()->closeByItsApp();
}

TEST_F(UpdateQuestionTest, ContinueRunsOnlyItsOwnActionEvenAfterThePanelGoes) {
    ask();
    AccessRequest::current()->allowPressed();
    test::runFor(0.3);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(cancelled, 0) << "the panel's going after an answer counted as Cancel";
}

}  // namespace
}  // namespace ulv::marrowick
