// The hub window over the in-memory hub: what its first show draws and logs, what a refresh before
// it does, its pages, its notices, and what its rows' controls call.
#include "HubFixture.h"
#include "MarrowickKit/Holder/HubWindows.h"
#include "MarrowickKit/HubWindow/HubWindowController.h"
#include "MarrowickKit/Update/SuiteUpdater.h"
#include "MarrowickKit/HubWindow/RowParts.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "CommonKit/Ui/HoverButton.h"
#include "TestSupportKit/EventLoop.h"

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace ulv::marrowick {
namespace {

const bool application = test::applicationForEveryTest();

struct HubWindowTest : HubFixture {
    std::vector<SuiteUpdate::Offer> offers;
    int offersRead = 0;
    std::vector<std::string> opened;
    std::unique_ptr<HubWindowController> window;

    void make() {
        startUp();
        HubWindowParts parts;
        parts.offers = [this] {
            ++offersRead;
            return offers;
        };
        parts.showKeys = [this] { opened.push_back("keys"); };
        parts.updateOnly = [this](Suite::App app) { opened.push_back("update " + std::string(Suite::name(app))); };
        window = std::make_unique<HubWindowController>(*apps, parts);
    }
    std::size_t notInstalledLines() const {
        return std::count_if(logged.begin(), logged.end(),
                             [](const std::string& line) { return line.find(" is not installed. ") != std::string::npos; });
    }
    const HubWindowController::Row& row(const ManagedApp& app) const { return window->rows().at(app.bundleID); }
    // The height the window was fitted to, scrolled or not (this screen is small for it).
    int fittedHeight() const {
        QWidget* content = window->window()->content();
        auto* tall = dynamic_cast<SettingsParts::TallPage*>(content);
        return (tall ? tall->page() : content)->height();
    }
};

TEST_F(HubWindowTest, ARefreshBeforeTheFirstShowBuildsNothing) {
    make();
    window->refresh();
    EXPECT_FALSE(window->window());
    EXPECT_TRUE(window->rows().empty());
    EXPECT_EQ(notInstalledLines(), 0u);
}

TEST_F(HubWindowTest, TheFirstShowLogsEachAppThatIsNotInstalledOnceAndLaterRefreshesNothingMore) {
    speaking(fennic());
    make();
    window->show();
    ASSERT_TRUE(window->window());
    EXPECT_EQ(window->rows().size(), apps->catalogue().size());
    EXPECT_EQ(notInstalledLines(), apps->catalogue().size() - 1);
    EXPECT_FALSE(loggedLine("Dulmere is not installed. " + fennic().buildHint()));
    EXPECT_TRUE(loggedLine("Quistel is not installed. " + orrelan().buildHint()));
    window->refresh();
    window->window()->close();
    window->show();
    EXPECT_EQ(notInstalledLines(), apps->catalogue().size() - 1) << "logged again without a change";
    EXPECT_EQ(window->window()->objectName().toStdString(), "hub.window");
}

TEST_F(HubWindowTest, TheAdvancedLinkSwapsThePagesAndEveryShowOpensOnTheMainPage) {
    make();
    window->show();
    EXPECT_FALSE(window->mainPage()->isHidden());
    EXPECT_TRUE(window->advancedPage()->isHidden());
    const QSize before = window->window()->size();
    window->toggleAdvanced();
    EXPECT_TRUE(window->mainPage()->isHidden());
    EXPECT_FALSE(window->advancedPage()->isHidden());
    EXPECT_EQ(window->advancedLink()->linkTitle(), "\u2039 Exit Advanced");
    EXPECT_EQ(window->window()->size(), before) << "the box is as tall as the taller page";
    window->toggleAdvanced();
    EXPECT_FALSE(window->mainPage()->isHidden());
    EXPECT_EQ(window->advancedLink()->linkTitle(), "Advanced \u203A");
    window->toggleAdvanced();
    window->show();
    EXPECT_FALSE(window->mainPage()->isHidden()) << "a show opens on the main page";
    EXPECT_EQ(window->advancedLink()->linkTitle(), "Advanced \u203A");
    EXPECT_EQ(window->advancedSections().size(), 3u) << "no uninstall outside the release flavor";
}

TEST_F(HubWindowTest, TheWindowRefitsAtOnceWhenTheUpdatesLineComesOrGoes) {
    speaking(fennic());
    make();
    window->show();
    EXPECT_TRUE(window->updatesPanel()->isHidden());
    const int without = fittedHeight();
    offers = {SuiteUpdate::Offer{Suite::App::fennic, *BundleVersion::make("1.2", "40"), *BundleVersion::make("1.3", "41")}};
    window->refresh();
    EXPECT_FALSE(window->updatesPanel()->isHidden());
    EXPECT_FALSE(window->updatesLine()->text().isEmpty());
    EXPECT_GT(fittedHeight(), without);
    EXPECT_FALSE(row(fennic()).update->isHidden()) << "(update ready)";
    row(fennic()).update->click();
    EXPECT_EQ(opened, (std::vector<std::string>{"update Dulmere"}));
    offers.clear();
    window->refresh();
    EXPECT_TRUE(window->updatesPanel()->isHidden());
    EXPECT_EQ(fittedHeight(), without);
}

// The offers come from every carried and installed bundle's information: a refresh reads them once for
// its notice and all its rows, not once more for each row.
TEST_F(HubWindowTest, ARefreshReadsTheUpdateOffersOnceForItsNoticeAndEveryRow) {
    speaking(fennic());
    speaking(orrelan());
    offers = {SuiteUpdate::Offer{Suite::App::fennic, *BundleVersion::make("1.2", "40"), *BundleVersion::make("1.3", "41")},
              SuiteUpdate::Offer{Suite::App::orrelan, *BundleVersion::make("2.0", "7"), *BundleVersion::make("2.1", "8")}};
    make();
    window->show();
    EXPECT_EQ(offersRead, 1);
    EXPECT_FALSE(window->updatesPanel()->isHidden());
    EXPECT_FALSE(row(fennic()).update->isHidden());
    EXPECT_FALSE(row(orrelan()).update->isHidden());
    EXPECT_TRUE(row(app(Suite::App::zentrel)).update->isHidden());
    offers.pop_back();
    window->refresh();
    EXPECT_EQ(offersRead, 2) << "each refresh reads them afresh";
    EXPECT_TRUE(row(orrelan()).update->isHidden());
}

TEST_F(HubWindowTest, TheSwitchTurnsAnAppOffAndOnAndShowsWhatItReportsAtTheNextRefresh) {
    speaking(fennic(), {{std::string(ControlProtocol::Key::enabled), Plist(true)}});
    start(fennic(), 40);
    make();
    window->show();
    Toggle* toggle = row(fennic()).toggle;
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->isEnabled());
    toggle->click();
    EXPECT_EQ(workspace->terminated, (std::vector<std::int32_t>{40})) << "quit";
    end(40);
    window->refresh();
    EXPECT_FALSE(toggle->isOn());
    toggle->click();
    ASSERT_EQ(workspace->opened.size(), 1u) << "launched with its settings";
    EXPECT_EQ(neighbours.tours->toursWaiting, (std::vector<std::string>{fennic().bundleID})) << "its tour queued";
}

// An assistive tool works the switch through its accessible actions; either of them is the click a
// person gives it, so a screen reader's user switches an app off and on.
TEST_F(HubWindowTest, TheSwitchsAccessibleActionsSwitchTheAppAsAClickDoes) {
    for (const QString& action : {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        SCOPED_TRACE(action.toStdString());
        workspace->terminated.clear();
        workspace->opened.clear();
        speaking(fennic(), {{std::string(ControlProtocol::Key::enabled), Plist(true)}});
        start(fennic(), 40);
        make();
        window->show();
        Toggle* toggle = row(fennic()).toggle;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(toggle);
        ASSERT_TRUE(accessible && accessible->actionInterface());
        EXPECT_TRUE(accessible->state().checkable);
        EXPECT_TRUE(accessible->state().checked);
        ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(action));
        accessible->actionInterface()->doAction(action);
        EXPECT_EQ(workspace->terminated, (std::vector<std::int32_t>{40})) << "quit";
        end(40);
        window->refresh();
        EXPECT_FALSE(accessible->state().checked);
        accessible->actionInterface()->doAction(action);
        EXPECT_EQ(workspace->opened.size(), 1u) << "launched";
        window.reset();
    }
}

TEST_F(HubWindowTest, AControlWithoutAnAppOrWithAStrangerDoesNothingAndANameClickNeedsSettings) {
    speaking(fennic());
    make();
    window->show();
    QPushButton stray;
    window->settingsPressed(&stray);
    stray.setProperty(HubWindowController::appProperty, QStringLiteral("com.example.other"));
    window->settingsPressed(&stray);
    window->toggled(&stray);
    EXPECT_TRUE(workspace->opened.empty());
    window->namePressed(row(orrelan()).title);
    EXPECT_FALSE(row(orrelan()).settings->isEnabled());
    EXPECT_TRUE(workspace->opened.empty()) << "a name whose settings cannot open does nothing";
    window->namePressed(row(fennic()).title);
    EXPECT_EQ(workspace->opened.size(), 1u);
}

TEST_F(HubWindowTest, TheSwitchFrameIsKnownOnlyForAShownWindowAndAKnownName) {
    make();
    EXPECT_FALSE(window->switchFrame("Dulmere"));
    window->show();
    EXPECT_TRUE(window->switchFrame("Dulmere"));
    EXPECT_FALSE(window->switchFrame("Nobody"));
    window->window()->close();
    EXPECT_FALSE(window->switchFrame("Dulmere"));
}

TEST_F(HubWindowTest, EachShowRegistersTheWindowForKeepingCurrentAndClosingItEndsThat) {
    speaking(fennic());
    start(fennic(), 40);
    make();
    window->show();
    ASSERT_TRUE(neighbours.kept);
    EXPECT_TRUE(neighbours.kept->windows.contains(window.get()));
    window->window()->close();
    EXPECT_FALSE(neighbours.kept->windows.contains(window.get()));
    const auto asked = linkWords(fennic().bundleID).size();
    window->show();
    EXPECT_TRUE(neighbours.kept->windows.contains(window.get()));
    EXPECT_GT(linkWords(fennic().bundleID).size(), asked) << "the apps are asked for reports at once";
}

TEST_F(HubWindowTest, AnInstallThatFailsIsToldInASheetOnTheWindow) {
    make();
    window->show();
    const auto& tamsory = row(gorrish());
    window->installPressed(tamsory.install);
    QMessageBox* sheet = window->window()->findChild<QMessageBox*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text().toStdString(), "Couldn't install Tamsory");
    EXPECT_EQ(sheet->informativeText().toStdString(), "This copy of Ulvastra doesn't include Tamsory.");
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
}

TEST_F(HubWindowTest, TheHolderMakesTheFourControllersWithoutWindowsAndTheHubWindowOpensTheOthers) {
    // Dulmere runs without Accessibility, so the permissions notice has something to set up.
    speaking(fennic(), {{std::string(ControlProtocol::Key::permissions), Plist("accessibility")}});
    start(fennic(), 40, false);
    startUp();
    SuiteUpdater updater(*apps);
    HubWindows windows(*apps, updater);
    const auto shown = [](HubFrame* frame) { return frame && frame->isVisible(); };
    EXPECT_FALSE(windows.hub().window());
    EXPECT_FALSE(windows.keys().window());
    EXPECT_FALSE(windows.howToUse().window());
    EXPECT_FALSE(windows.setup().window());
    windows.hub().show();
    EXPECT_FALSE(windows.keys().window()) << "each window is built on its own first show";
    windows.hub().keysButton()->click();
    EXPECT_TRUE(shown(windows.keys().window()));
    windows.hub().showHowToUse();
    EXPECT_TRUE(shown(windows.howToUse().window()));
    EXPECT_FALSE(windows.hub().permissionsPanel()->isHidden());
    windows.hub().setUpPermissions();
    EXPECT_TRUE(shown(windows.setup().window()));
}

}  // namespace
}  // namespace ulv::marrowick
