// The setup window on a real desktop over the in-memory managed apps and a recording install: its
// pages, pictured and read from their pixels, the choices and the quit list, the end of setup, what
// closing does, and the permissions page with its titles, announcements and the install it outlives.
#include "../HubFixture.h"
#include "../PictureChecks.h"
#include "MarrowickKit/Setup/SetupWindow.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "TestSupportKit/EventLoop.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace ulv::marrowick {
namespace {

using ulv::test::runUntil;

struct SetupWindowTest : HubFixture {
    SetupWindowTest() { ulv::test::ensureApplication(); }

    std::map<Suite::App, SuiteSetup::Choice> choices;
    std::vector<SuiteSetup::Running> runningCopies;
    std::vector<std::vector<Suite::App>> installs;
    std::function<void(SuiteInstall::Outcome)> installDone;
    std::vector<std::string> said, announced;
    bool loginItemOn = false;
    int loginItemsOpened = 0;

    SetupWindowController::Seams seams() {
        SetupWindowController::Seams s;
        s.choices = [this] { return choices; };
        // An older copy of each running app quits when it is chosen.
        s.quits = [this](const std::set<Suite::App>& chosen) {
            SuiteSetup::QuitPlan plan;
            std::vector<SuiteSetup::Quit> stage;
            for (const auto& running : runningCopies) {
                const auto copy = running.copy();
                if (copy && (copy->kind == SuiteSetup::Kind::development || chosen.contains(copy->app)))
                    stage.push_back({running, copy->app, copy->kind, SuiteSetup::Way::signal});
            }
            if (!stage.empty())
                plan.push_back(stage);
            return plan;
        };
        s.appsFolder = [] { return std::string("/Applications/Ulvastra Apps"); };
        s.carried = [](Suite::App) { return std::optional<std::string>(); };
        s.present = [](Suite::App) { return std::string(); };
        s.version = [](const std::string&) { return std::optional<BundleVersion>(); };
        s.testFolders = [] { return false; };
        s.install = [this](const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan&,
                           std::function<void(const std::string&)> progress, std::function<void(SuiteInstall::Outcome)> done) {
            installs.push_back(apps);
            progress("Installing Dulmere…");
            installDone = std::move(done);
        };
        s.loginItemIsOn = [this] { return loginItemOn; };
        s.turnLoginItemOn = [this] {
            loginItemOn = true;
            return std::optional<std::string>();
        };
        s.openLoginItems = [this] { ++loginItemsOpened; };
        s.saidByDevelopment = [](Suite::App app) {
            return app == Suite::App::orrelan
                       ? Plist::Dictionary{{std::string(ControlProtocol::Key::loginItem), Plist(true)}}
                       : Plist::Dictionary{};
        };
        s.announce = [this](const std::string& text, QWidget*) { announced.push_back(text); };
        s.restart = [](const ManagedApp&, Suite::App, std::function<void(bool)> done) { done(true); };
        s.say = [this](const LogMessage& m) { said.push_back(m.text()); };
        return s;
    }

    std::unique_ptr<SetupWindowController> setup;
    void make() {
        startUp();
        setup = std::make_unique<SetupWindowController>(*apps, seams());
    }
    bool shows(const std::string& text) {
        for (auto* label : setup->window()->findChildren<QLabel*>())
            if (label->isVisibleTo(setup->window()) && label->text().toStdString() == text)
                return true;
        return false;
    }
    QCheckBox* box(Suite::App app) {
        return setup->window()->findChild<QCheckBox*>(QString::fromStdString(std::string(Suite::rawValue(app))));
    }
    QImage pictured(const std::string& name) {
        EXPECT_TRUE(runUntil([&] { return setup->window()->isSeen(); }));
        return pictures::picture(setup->window(), name);
    }
    QRect areaOf(QWidget* view) { return {view->mapTo(setup->window(), QPoint()), view->size()}; }
    QLabel* label(const std::string& text) {
        for (auto* l : setup->window()->findChildren<QLabel*>())
            if (l->isVisibleTo(setup->window()) && l->text().toStdString() == text)
                return l;
        return nullptr;
    }
};

TEST_F(SetupWindowTest, WithNoCarriedAppContinueEndsTheSetupAtOnce) {
    make();
    setup->show();
    EXPECT_EQ(setup->window()->windowTitle().toStdString(), "Set Up Ulvastra");
    ASSERT_TRUE(shows("This copy of Ulvastra includes no apps to install."));
    EXPECT_FALSE(shows("Apps that will quit before installation"));
    const QImage shown = pictured("setup-welcome-empty");
    EXPECT_GT(pictures::inkIn(shown, areaOf(label("Ulvastra"))), 30) << "the title is drawn";
    setup->nextButton()->click();
    EXPECT_TRUE(installs.empty());
    EXPECT_TRUE(loginItemOn);
    EXPECT_EQ(said.back(), "setup: done; Ulvastra's tour next");
    EXPECT_FALSE(setup->window()->isVisible());
    EXPECT_TRUE(settings.suiteSetUp());
    EXPECT_EQ(neighbours.tours->playedHubTour, 1);
}

TEST_F(SetupWindowTest, AKeptCopyIsTickedAndFixedAndUntickingTakesItsCopyOffTheQuitList) {
    choices = {{Suite::App::fennic, SuiteSetup::Choice::install()},
               {Suite::App::orrelan, SuiteSetup::Choice::keep(std::nullopt)},
               {Suite::App::pivvery, SuiteSetup::Choice::replace(std::nullopt)}};
    runningCopies = {{71, Suite::identifier(Suite::App::pivvery, Suite::Flavor::release), "/opt/Ostravel.app"},
                     {72, Suite::identifier(Suite::App::zentrel, Suite::Flavor::development), std::nullopt}};
    make();
    setup->show();
    ASSERT_TRUE(box(Suite::App::orrelan) && box(Suite::App::fennic) && box(Suite::App::pivvery));
    EXPECT_TRUE(box(Suite::App::orrelan)->isChecked());
    EXPECT_FALSE(box(Suite::App::orrelan)->isEnabled());
    EXPECT_TRUE(box(Suite::App::fennic)->isChecked());
    EXPECT_TRUE(box(Suite::App::fennic)->isEnabled());
    EXPECT_TRUE(shows("Apps that will quit before installation"));
    EXPECT_TRUE(shows("An older installed copy: /opt/Ostravel.app"));
    const QImage shown = pictured("setup-welcome");
    EXPECT_GT(pictures::inkIn(shown, areaOf(label("Apps that will quit before installation"))), 20);

    box(Suite::App::pivvery)->click();
    ASSERT_TRUE(runUntil([&] { return !shows("An older installed copy: /opt/Ostravel.app"); }));
    EXPECT_TRUE(shows("A development build: " + Suite::identifier(Suite::App::zentrel, Suite::Flavor::development)))
        << "a development build stays listed";
    EXPECT_FALSE(setup->chosen().contains(Suite::App::pivvery));

    setup->nextButton()->click();
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0], (std::vector<Suite::App>{Suite::App::fennic})) << "a kept copy is never copied";
    EXPECT_FALSE(setup->nextButton()->isEnabled());
    EXPECT_FALSE(box(Suite::App::fennic)->isEnabled()) << "no choice changes while installing";
    EXPECT_EQ(setup->progress()->text().toStdString(), "Installing Dulmere…");
}

TEST_F(SetupWindowTest, AnInstallLeavingALoginItemsNoteShowsItsPageAndContinueEndsTheSetup) {
    choices = {{Suite::App::fennic, SuiteSetup::Choice::install()}};
    runningCopies = {{72, Suite::identifier(Suite::App::zentrel, Suite::Flavor::development), std::nullopt}};
    make();
    setup->show();
    setup->nextButton()->click();
    installDone({{Suite::App::fennic}, {"Dulmere: the disk is full"}});
    QMessageBox* sheet = nullptr;
    ASSERT_TRUE(runUntil([&] { return (sheet = setup->window()->findChild<QMessageBox*>()) && sheet->isVisible(); }));
    EXPECT_EQ(sheet->text().toStdString(), SetupWindowController::notEverything);
    EXPECT_EQ(sheet->informativeText().toStdString(), "Dulmere: the disk is full");
    sheet->accept();
    ASSERT_TRUE(runUntil([&] { return shows("Remove Older Login Items"); }));
    EXPECT_TRUE(setup->backButton()->isHidden());
    EXPECT_EQ(setup->nextButton()->text().toStdString(), "Continue");
    const QImage shown = pictured("setup-login-items");
    EXPECT_GT(pictures::inkIn(shown, areaOf(label("Remove Older Login Items"))), 30);
    for (auto* button : setup->window()->findChildren<QPushButton*>())
        if (button->text() == "Open Login Items Settings")
            button->click();
    EXPECT_EQ(loginItemsOpened, 1);
    setup->nextButton()->click();
    EXPECT_FALSE(setup->window()->isVisible());
    EXPECT_EQ(neighbours.tours->playedHubTour, 1);
}

TEST_F(SetupWindowTest, ClosingTheWelcomePageMarksTheSuiteSetUpWithoutInstallOrTour) {
    choices = {{Suite::App::fennic, SuiteSetup::Choice::install()}};
    make();
    setup->show();
    setup->window()->close();
    EXPECT_TRUE(settings.suiteSetUp());
    EXPECT_TRUE(installs.empty());
    EXPECT_TRUE(!neighbours.tours || neighbours.tours->playedHubTour == 0);
}

struct PermissionsCase {
    const char* name;
    std::optional<std::string> permissions, screenRecording;
    std::vector<std::string> titles, absent;
};

TEST_F(SetupWindowTest, ThePermissionsPageTitlesItsSectionsByWhatIsLackingAndOffered) {
    const std::vector<PermissionsCase> cases{
        {"window control", "accessibility", std::nullopt, {"Allow Window Control"}, {"Optional", "Optional Screen Recording"}},
        {"screen recording", std::nullopt, "missing", {"Optional Screen Recording"}, {"Allow Window Control"}},
        {"both", "accessibility", "missing", {"Allow Window Control", "Optional"}, {"Optional Screen Recording"}},
    };
    make();
    setup->showPermissions();
    EXPECT_FALSE(setup->window()) << "nothing lacking, nothing shown";
    for (const auto& c : cases) {
        Plist::Dictionary status;
        if (c.permissions)
            status.emplace(std::string(ControlProtocol::Key::permissions), Plist(*c.permissions));
        if (c.screenRecording)
            status.emplace(std::string(ControlProtocol::Key::screenRecording), Plist(*c.screenRecording));
        speaking(fennic(), status);
        start(fennic(), 40);
        setup->showPermissions();
        ASSERT_TRUE(setup->window()) << c.name;
        for (const auto& title : c.titles)
            EXPECT_TRUE(shows(title)) << c.name << ": " << title;
        for (const auto& title : c.absent)
            EXPECT_FALSE(shows(title)) << c.name << ": " << title;
        EXPECT_EQ(setup->window()->windowTitle().toStdString(), "Set Up Permissions");
        EXPECT_EQ(setup->nextButton()->text().toStdString(), "Done");
        end(40);
    }
    EXPECT_EQ(said.back(), "set up permissions: Dulmere, Dulmere") << "an app with two needs is named twice";
}

TEST_F(SetupWindowTest, AGrantIsAnnouncedOnlyWhenALaterFillingSeesIt) {
    speaking(fennic(), {{std::string(ControlProtocol::Key::permissions), Plist("accessibility")}});
    start(fennic(), 40);
    make();
    setup->showPermissions();
    ASSERT_TRUE(shows("Allow Window Control"));
    const QImage shown = pictured("setup-permissions");
    auto* allow = [&]() -> QPushButton* {
        for (auto* b : setup->window()->findChildren<QPushButton*>())
            if (b->text() == "Allow…")
                return b;
        return nullptr;
    }();
    ASSERT_TRUE(allow);
    EXPECT_GT(pictures::inkIn(shown, areaOf(allow)), 20) << "the Allow… button is drawn";
    EXPECT_TRUE(announced.empty()) << "the first filling announces nothing";
    publish(fennic(), {{std::string(ControlProtocol::Key::protocolVersion), Plist(ControlProtocol::version)},
                       {std::string(ControlProtocol::Key::permissions), Plist("ok")}});
    neighbours.kept->look();
    ASSERT_EQ(announced.size(), 1u) << "the grant seen at the next look";
    neighbours.kept->look();
    EXPECT_EQ(announced.size(), 1u) << "each grant once";

    // The page shown anew starts from the current reports: no announcement for what was granted.
    setup->window()->close();
    speaking(fennic(), {{std::string(ControlProtocol::Key::screenRecording), Plist("missing")},
                        {std::string(ControlProtocol::Key::permissions), Plist("ok")}});
    setup->showPermissions();
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_FALSE(settings.suiteSetUp()) << "closing the permissions page sets nothing up";
}

// A full setup whose install runs, and the permissions page shown over it for Quistel's lack.
void showPermissionsDuringAnInstallIn(SetupWindowTest& test) {
    test.choices = {{Suite::App::fennic, SuiteSetup::Choice::install()}};
    test.make();
    test.setup->show();
    test.setup->nextButton()->click();
    ASSERT_TRUE(test.installDone);
    test.speaking(HubFixture::orrelan(), {{std::string(ControlProtocol::Key::permissions), Plist("accessibility")}});
    test.start(HubFixture::orrelan(), 41);
    test.setup->showPermissions();
    ASSERT_TRUE(test.shows("Allow Window Control"));
}

TEST_F(SetupWindowTest, ThePermissionsPageShownDuringAnInstallKeepsTheSetupApartAndItsEndGoesToIt) {
    ASSERT_NO_FATAL_FAILURE(showPermissionsDuringAnInstallIn(*this));
    installDone({{}, {"Dulmere: no room"}});
    QMessageBox* sheet = nullptr;
    ASSERT_TRUE(runUntil([&] { return (sheet = setup->window()->findChild<QMessageBox*>()) && sheet->isVisible(); }))
        << "the problems still show";
    sheet->accept();
    ulv::test::runFor(0.2);
    EXPECT_TRUE(setup->flow().permissionsOnly);
    EXPECT_EQ(setup->flow().pages, (std::vector<SuiteSetup::Page>{SuiteSetup::Page::permissions}));
    EXPECT_TRUE(shows("Allow Window Control")) << "the permissions page stays";
    EXPECT_TRUE(setup->window()->isVisible());
    EXPECT_TRUE(!neighbours.tours || neighbours.tours->playedHubTour == 0);

    // Done on the permissions page takes the set-aside setup up again at the page its walk went on to.
    setup->nextButton()->click();
    ASSERT_TRUE(runUntil([&] { return setup->window()->isVisible() && shows("Remove Older Login Items"); }));
    EXPECT_FALSE(setup->flow().permissionsOnly);
    setup->nextButton()->click();
    ASSERT_TRUE(neighbours.tours);
    EXPECT_TRUE(runUntil([&] { return neighbours.tours->playedHubTour == 1; })) << "the hub's tour plays";
    EXPECT_TRUE(settings.suiteSetUp());
    EXPECT_FALSE(setup->window()->isVisible());
}

TEST_F(SetupWindowTest, APermissionsPageClosedWhileTheInstallRunsGivesTheSetupBackAndItFinishes) {
    ASSERT_NO_FATAL_FAILURE(showPermissionsDuringAnInstallIn(*this));
    setup->window()->close();
    ASSERT_TRUE(runUntil([&] { return setup->window()->isVisible() && !setup->flow().permissionsOnly; }))
        << "the setup shows again";
    EXPECT_EQ(setup->window()->windowTitle().toStdString(), "Set Up Ulvastra");
    EXPECT_TRUE(setup->flow().installing);
    EXPECT_FALSE(settings.suiteSetUp());
    installDone({{}, {}});
    ASSERT_TRUE(runUntil([&] { return shows("Remove Older Login Items"); })) << "its walk goes on";
    setup->nextButton()->click();
    ASSERT_TRUE(neighbours.tours);
    EXPECT_TRUE(runUntil([&] { return neighbours.tours->playedHubTour == 1; })) << "the hub's tour plays";
    EXPECT_TRUE(settings.suiteSetUp());
}

}  // namespace
}  // namespace ulv::marrowick
