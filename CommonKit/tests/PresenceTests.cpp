// Presence reports each reason's beginning and end, and follows the application in front.
#include "CommonKit/Life/Presence.h"

#include "CommonKit/Notices/Workspace.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ulv {
namespace {

using Report = std::pair<std::string, bool>;

class PresenceWatch : public testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        Presence::Seams seams;
        seams.center = &center;
        seams.loginWindowCoversDisplay = [this] { return loginWindowCovers; };
        presence = std::make_unique<Presence>([this](const std::string& r, bool began) { reports.emplace_back(r, began); },
                                              seams);
    }

    void post(const char* name) { center.post(Notification{name, {}, {}}); }
    void activate(std::optional<std::string> bundleID) {
        std::optional<Plist> info;
        if (bundleID) info = Plist(Plist::Dictionary{{"bundleIdentifier", Plist(*bundleID)}});
        center.post(Notification{Workspace::didActivateApplication, {}, info});
    }

    LocalNotificationCenter center;
    bool loginWindowCovers = false;
    std::vector<Report> reports;
    std::unique_ptr<Presence> presence;
};

struct ReasonCase {
    const char* notification;
    Report report;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.notification; }

class PresenceReasons : public PresenceWatch, public testing::WithParamInterface<ReasonCase> {};

TEST_P(PresenceReasons, eachWorkspaceNoticeReportsItsReason) {
    post(GetParam().notification);
    EXPECT_EQ(reports, std::vector<Report>{GetParam().report});
}

INSTANTIATE_TEST_SUITE_P(Cases, PresenceReasons,
                         testing::Values(ReasonCase{Workspace::screensDidSleep, {"display", true}},
                                         ReasonCase{Workspace::screensDidWake, {"display", false}},
                                         ReasonCase{Workspace::willSleep, {"Mac", true}},
                                         ReasonCase{Workspace::didWake, {"Mac", false}},
                                         ReasonCase{Workspace::sessionDidResignActive, {"session", true}},
                                         ReasonCase{Workspace::sessionDidBecomeActive, {"session", false}},
                                         ReasonCase{Workspace::screenIsLocked, {"lock", true}},
                                         ReasonCase{Workspace::screenIsUnlocked, {"lock", false}},
                                         ReasonCase{Workspace::screenSaverDidStart, {"screensaver", true}},
                                         ReasonCase{Workspace::screenSaverDidStop, {"screensaver", false}}),
                         [](const auto& info) {
                             std::string name = info.param.notification;
                             return name.substr(name.find('.') + 1);
                         });

TEST_F(PresenceWatch, switchingFromTheScreenSaverToAnOrdinaryAppEndsTheReason) {
    activate("com.apple.ScreenSaver.Engine");
    activate("org.example.editor");
    EXPECT_EQ(reports, (std::vector<Report>{{"screensaver", true}, {"screensaver", false}}));
}

TEST_F(PresenceWatch, switchingBetweenOrdinaryAppsReportsNothing) {
    activate("org.example.editor");
    activate(std::nullopt);
    activate("org.example.viewer");
    EXPECT_TRUE(reports.empty());
}

TEST_F(PresenceWatch, theLoginWindowCountsOnlyWhileItCoversADisplay) {
    activate("com.apple.loginwindow");
    EXPECT_TRUE(reports.empty());
    activate("org.example.editor");
    loginWindowCovers = true;
    activate("com.apple.loginwindow");
    EXPECT_EQ(reports, (std::vector<Report>{{"loginwindow", true}}));
}

TEST_F(PresenceWatch, afterStopNothingIsReported) {
    presence->stop();
    post(Workspace::screenIsLocked);
    activate("com.apple.ScreenSaver.Engine");
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace ulv
