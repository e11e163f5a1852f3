// The hub window and the status menu against the built Dulmere on a private desktop, with the
// managed apps over their live seams (processes from /proc, notices and statuses on this desktop's
// session bus and shared domain, the suite link): its row's switch turns it off and on, and an item
// chosen in its submenu reaches it. On failure a test shows Dulmere's log.
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Link/SuiteLink.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/Goings/CrashWatch.h"
#include "MarrowickKit/HubWindow/HubWindowController.h"
#include "MarrowickKit/HubWindow/RowParts.h"
#include "MarrowickKit/Seams/MemorySeams.h"
#include "MarrowickKit/Seams/SystemSeams.h"
#include "MarrowickKit/StatusMenu/HubStatusMenu.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "MarrowickKit/Views/KeptCurrent.h"
#include "CommonCore/State/MemoryStore.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStateMemory.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;
using test::runUntil;

class HubAndDulmere : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.enter();
        test::ensureApplication();
        fs::create_directories(sandbox_.path() + "/state/Ulvastra/Logs");
        fs::create_directories(sandbox_.path() + "/Applications");
        // Under an identifier of its own, so that no other test's copy is taken for this one.
        dulmere_ = ManagedApp::of(Suite::App::fennic, "", std::nullopt);
        dulmere_.bundleID = "com.quembly.fennic.dev.x" + sandbox_.unique();
        ASSERT_TRUE(test::TemporaryBundle::copy(ULV_DULMERE_BUNDLE, bundle_, dulmere_.bundleID));

        auto made = neighbours_.neighbours();
        made.hubMenu = [](HubMenu::Source source) {
            return std::make_unique<HubStatusMenu>(std::move(source), [](const LogMessage&) {});
        };
        made.keptCurrent = [](KeptCurrent::Source source, HubClock& clock) { return KeptCurrentLooks::make(std::move(source), clock); };
        HubServices services{std::make_shared<SystemWorkspace>(), std::make_shared<DistributedMessenger>(), SuiteLink::sender(),
                             std::make_shared<SavedStatus>(), std::make_shared<MainClock>(),
                             [this](const LogMessage& message) { said_.push_back(message.text()); }};
        apps_ = std::make_unique<Apps>(services, settings_, made, CrashWatch::factory(),
                                       Apps::Options{{}, {{dulmere_, bundle_}}, true});
        apps_->startUp();
        window_ = std::make_unique<HubWindowController>(*apps_, HubWindowParts{});
        // As the hub's delegate does: every change of the managed apps redraws the window.
        apps_->onChange = [this] { window_->refresh(); };
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "--- Dulmere's log ---\n" << test::contentOf(sandbox_.path() + "/state/Ulvastra/Logs/Fennic.log")
                      << "--- the hub's lines ---\n";
            for (const auto& line : said_) std::cerr << line << "\n";
        }
        window_.reset();
        for (const auto& process : running()) ::kill(process.pid, SIGKILL);
        apps_.reset();
    }

    std::vector<AppProcess> running() const { return apps_ ? apps_->running(dulmere_) : std::vector<AppProcess>{}; }
    const HubWindowController::Row& row() const { return window_->rows().at(dulmere_.bundleID); }
    // Dulmere's settings window on screen.
    bool settingsShow() const {
        const auto processes = running();
        if (processes.empty()) return false;
        for (const ListedWindow& w : WindowList::onScreen(false))
            if (w.pid == processes.front().pid && w.bounds.height() > 200) return true;
        return false;
    }
    // A click on the row's switch, through the X server as a person clicks it.
    void clickSwitch() {
        Toggle* toggle = row().toggle;
        const QPoint centre = toggle->mapToGlobal(toggle->rect().center());
        ASSERT_TRUE(test::XTools::clickAt(centre.x(), centre.y()));
    }

    test::Sandbox sandbox_{"hub-dulmere"};
    std::string bundle_ = sandbox_.path() + "/Applications/Dulmere.app";
    ManagedApp dulmere_;
    MemoryNeighbours neighbours_;
    MemoryStore store_;
    SuiteStateMemory shared_;
    HubSettings settings_{store_, SuiteStateFile(shared_), "com.quembly.marrowick.dev"};
    std::vector<std::string> said_;
    std::unique_ptr<Apps> apps_;
    std::unique_ptr<HubWindowController> window_;
};

TEST_F(HubAndDulmere, ItsSwitchStartsItWithItsSettingsThenQuitsItAndTheRowFollowsEachTime) {
    window_->show();
    ASSERT_TRUE(runUntil([&] { return window_->window()->isSeen(); }));
    EXPECT_FALSE(row().toggle->isOn());
    ASSERT_TRUE(row().toggle->isEnabled()) << "installed, so it can be switched";

    clickSwitch();
    ASSERT_TRUE(runUntil([&] { return !running().empty(); })) << "Dulmere did not start";
    EXPECT_TRUE(runUntil([&] { return settingsShow(); })) << "its settings did not show";
    EXPECT_TRUE(runUntil([&] { return row().toggle->isOn(); })) << "the row did not show it on";

    const std::int32_t pid = running().front().pid;
    clickSwitch();
    EXPECT_TRUE(runUntil([&] { return !apps_->running(dulmere_).size() && ::kill(pid, 0) != 0; })) << "Dulmere did not end";
    EXPECT_TRUE(runUntil([&] { return !row().toggle->isOn(); })) << "the row did not show it off";
}

TEST_F(HubAndDulmere, AnItemChosenInItsSubmenuIsSentBackToIt) {
    apps_->setActive(true, dulmere_);
    ASSERT_TRUE(runUntil([&] { return !running().empty(); })) << "Dulmere did not start";
    ASSERT_TRUE(runUntil([&] { return apps_->status(dulmere_).menu.has_value(); })) << "no menu came over the link";
    EXPECT_FALSE(settingsShow());

    std::vector<std::unique_ptr<QAction>> rows;
    for (QAction* item : apps_->statusMenuItems()) rows.emplace_back(item);
    auto* menu = static_cast<HubStatusMenu&>(apps_->hubMenu()).delegate(dulmere_.bundleID);
    ASSERT_TRUE(menu) << "Dulmere's row has its own menu";
    auto* sub = static_cast<QMenu*>(menu->parent());
    Q_EMIT sub->aboutToShow();
    QAction* settings = nullptr;
    for (QAction* item : sub->actions())
        if (item->text().toStdString() == "Settings\u2026") settings = item;
    ASSERT_TRUE(settings) << "its footer's Settings…";
    settings->trigger();
    EXPECT_TRUE(runUntil([&] { return settingsShow(); })) << "the choice did not reach Dulmere";
}

}  // namespace
}  // namespace ulv::marrowick
