// The status item on a private desktop with a tray host: it is embedded in the tray, its menu ends
// with the common footer and is driven through the toolkit, and it hides and comes back as the
// setting and the hub's presence (a stand-in holding the hub's bus name) say.
#include "CommonKit/Ui/Menus/StatusItem.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/MenuSnapshotMaker.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "ProbeApp.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <cstdlib>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace ulv {
namespace {

using test::ProbeApp;

class StatusItemDesktop : public testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        home.enter();
        saved = MenuBar::seams();
        MenuBar::seams() = MenuBar::Seams::live(hub);
        MenuBar::seams().iconHidden = [this] { return hidden; };
        // The private desktop's tray host (scripts/with-desktop names its process).
        const char* tray = std::getenv("ULV_TRAY_PID");
        ASSERT_TRUE(tray) << "the desktop has no tray host";
        trayHost = static_cast<pid_t>(std::stol(tray));
        ASSERT_TRUE(test::runUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    }
    void TearDown() override { MenuBar::seams() = saved; }

    bool inTray() { return x.embeds(trayHost, ::getpid()); }

    // A stand-in for the hub: another program that holds the hub's name on the bus.
    std::unique_ptr<ProbeApp> standIn() {
        auto probe = std::make_unique<ProbeApp>(home, ULV_UI_PROBE);
        EXPECT_EQ(probe->says(), "ready");
        EXPECT_EQ(probe->says("claim " + hub), "claimed 1");
        return probe;
    }

    test::Sandbox home{"status-item"};
    std::string hub = Suite::hub();
    bool hidden = false;
    MenuBar::Seams saved;
    pid_t trayHost = -1;
    // What the X server says of the tray, asked apart from the suite's X layer.
    test::XClient x;
};

TEST_F(StatusItemDesktop, ShowsInTheTrayWithTheFooterDrivenThroughTheToolkit) {
    // The hub is installed, so the footer offers its settings.
    std::filesystem::create_directories(home.path() + "/home/Applications");
    test::TemporaryBundle::make(home.path() + "/home/Applications", "Ulvastra", "Marrowick", ULV_UI_PROBE,
                          test::TemporaryBundle::suiteAppInfo(hub, "Ulvastra", "Marrowick"));
    QMenu menu;
    int opened = 0;
    menu.addAction("Roll Up All Windows");
    menu.addSeparator();
    for (QAction* item : MenuBar::footer(MenuBar::settingsTitle, MenuBar::offersHubSettings(), [&] { ++opened; })) {
        item->setParent(&menu);
        menu.addAction(item);
    }
    auto item = MenuBar::item(&menu, "xmark", "Probe");
    ASSERT_TRUE(test::runUntil([&] { return inTray(); })) << "the icon is embedded in the tray host";
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->contextMenu(), &menu);

    const MenuSnapshot snapshot = MenuSnapshotMaker::snapshot(item->contextMenu());
    std::vector<std::string> titles;
    for (const auto& i : snapshot.items) titles.push_back(i.separator ? "-" : i.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Roll Up All Windows", "-", "Settings\u2026", "Ulvastra Settings\u2026", "Quit"}));
    EXPECT_TRUE(MenuSnapshotMaker::choose(item->contextMenu(), {2}, "Settings\u2026"));
    EXPECT_EQ(opened, 1);
}

TEST_F(StatusItemDesktop, HidesOnlyWhileAskedToAndTheHubRunsAndComesBackWhenTheHubGoes) {
    QMenu menu;
    for (QAction* item : MenuBar::footer(MenuBar::settingsTitle, false, [] {})) {
        item->setParent(&menu);
        menu.addAction(item);
    }
    auto item = MenuBar::item(&menu, "xmark", "Probe");
    ASSERT_TRUE(test::runUntil([&] { return inTray(); }));

    struct Step {
        const char* what;
        bool hidden;
        bool hubRuns;
        bool shows;
    };
    const Step steps[] = {
        {"neither", false, false, true},
        {"asked to hide, no hub", true, false, true},
        {"asked to hide, the hub starts", true, true, false},
        {"the hub quits", true, false, true},
        {"not asked to hide, the hub starts", false, true, true},
        {"asked to hide while the hub runs", true, true, false},
        {"asked to show again", false, true, true},
    };
    std::unique_ptr<ProbeApp> hubStandIn;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const bool settingChanged = hidden != step.hidden;
        hidden = step.hidden;
        if (step.hubRuns && !hubStandIn) hubStandIn = standIn();
        if (!step.hubRuns && hubStandIn) hubStandIn.reset();
        // The hub's coming and going reaches the item by itself; the setting comes with "hide-icon" and
        // "show-icon", which apply the rule.
        if (settingChanged) MenuBar::showOrHide();
        ASSERT_TRUE(test::runUntil([&] { return item->isVisible() == step.shows; }));
        ASSERT_TRUE(test::runUntil([&] { return inTray() == step.shows; }));
    }
}

}  // namespace
}  // namespace ulv
