// The restart offer on every path: each ends in exactly one call of `done`, restarting only when the
// user chose it, with the shading app's confirmation when it keeps windows rolled up, and a panel
// closed by another panel taken as Not Now.
#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "MarrowickKit/Setup/PermissionRestart.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <string>
#include <vector>

namespace ulv::marrowick {
namespace {

struct Panel {
    std::string line, allow, notNow;
    std::function<void()> onAllow, onNotNow;
};

struct PermissionRestartTest : ::testing::Test {
    std::vector<Panel> panels;
    std::vector<std::string> restarted, logged;
    std::vector<std::function<void(std::optional<std::int64_t>)>> counts;
    int done = 0;
    PermissionRestart::Seams seams{
        [this](const std::string& line, const std::string& allow, const std::string& notNow, std::function<void()> a,
               std::function<void()> n) { panels.push_back({line, allow, notNow, std::move(a), std::move(n)}); },
        [this](const ManagedApp& app) { restarted.push_back(app.bundleID); },
        [this](std::function<void(std::optional<std::int64_t>)> answer) { counts.push_back(std::move(answer)); },
        [this](const LogMessage& m) { logged.push_back(m.text()); }};
    ManagedApp orrelan = ManagedApp::of(Suite::App::orrelan, "", std::nullopt);
    ManagedApp fennic = ManagedApp::of(Suite::App::fennic, "", std::nullopt);
    SuiteSetup::Need pictures(Suite::App app) { return {app, SuiteSetup::Need::Kind::pictures}; }
};

TEST_F(PermissionRestartTest, AnAppOtherThanTheShadingOneRestartsAtOnceOnItsButton) {
    PermissionRestart::offer(seams, pictures(Suite::App::orrelan), orrelan, [this] { ++done; });
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].allow, "Restart Quistel");
    EXPECT_EQ(panels[0].notNow, "Not Now");
    panels[0].onAllow();
    EXPECT_EQ(restarted, (std::vector<std::string>{orrelan.bundleID}));
    EXPECT_EQ(panels.size(), 1u) << "no second panel";
    EXPECT_EQ(done, 1);
}

struct ShadingCase {
    const char* name;
    std::optional<std::int64_t> shaded;
    int secondPanel;  // -1 none, 0 Restart, 1 Cancel
    bool restarts;
};

TEST_F(PermissionRestartTest, TheShadingAppAsksForConfirmationWhenItKeepsOrMayKeepWindowsRolledUp) {
    for (const ShadingCase& c : {ShadingCase{"none rolled up", 0, -1, true}, ShadingCase{"two, restart", 2, 0, true},
                                 ShadingCase{"one, cancel", 1, 1, false}, ShadingCase{"no answer, restart", {}, 0, true}}) {
        panels.clear();
        restarted.clear();
        counts.clear();
        done = 0;
        PermissionRestart::offer(seams, pictures(Suite::App::fennic), fennic, [this] { ++done; });
        panels[0].onAllow();
        ASSERT_EQ(counts.size(), 1u) << c.name;
        counts[0](c.shaded);
        ASSERT_EQ(panels.size(), c.secondPanel < 0 ? 1u : 2u) << c.name;
        if (c.secondPanel >= 0) {
            EXPECT_EQ(panels[1].allow, "Restart");
            EXPECT_EQ(panels[1].notNow, "Cancel");
            (c.secondPanel == 0 ? panels[1].onAllow : panels[1].onNotNow)();
        }
        EXPECT_EQ(!restarted.empty(), c.restarts) << c.name;
        EXPECT_EQ(done, 1) << c.name;
    }
    EXPECT_EQ(logged.back(), "Dulmere's restart cancelled: its shaded windows stay");
}

TEST_F(PermissionRestartTest, NotNowLogsAndEndsTheOfferWithoutRestarting) {
    PermissionRestart::offer(seams, pictures(Suite::App::orrelan), orrelan, [this] { ++done; });
    panels[0].onNotNow();
    EXPECT_TRUE(restarted.empty());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(logged, (std::vector<std::string>{"Quistel's restart for screen recording: Not Now; offered on the permissions page"}));
}

TEST_F(PermissionRestartTest, APanelClosedByAnotherPanelCountsAsNotNowAndItsAnswersRunOnce) {
    ulv::test::ensureApplication();
    seams.panel = PermissionRestart::showPanel;
    PermissionRestart::offer(seams, pictures(Suite::App::orrelan), orrelan, [this] { ++done; });
    ASSERT_TRUE(AccessRequest::current());
    int otherAllowed = 0;
    AccessRequest::show("Other", "Another question", nullptr, "Yes", "No", [&] { ++otherAllowed; }, [] {});
    ASSERT_TRUE(ulv::test::runUntil([&] { return done == 1; })) << "the offer goes on as after Not Now";
    EXPECT_TRUE(restarted.empty());
    AccessRequest::current()->allowPressed();
    ulv::test::runFor(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(otherAllowed, 1);

    PermissionRestart::offer(seams, pictures(Suite::App::orrelan), orrelan, [this] { ++done; });
    AccessRequest::current()->allowButton().click();
    ulv::test::runFor(0.2);
    EXPECT_EQ(done, 2) << "an answered panel that then goes away ends nothing twice";
    EXPECT_EQ(restarted.size(), 1u);
}

}  // namespace
}  // namespace ulv::marrowick
