// The hub delegate's decisions over the managed apps' in-memory seams: the launch order and where it
// stops, what shows at start, the status menu read in one pass, the reopen and the ordered stop.
#include "HubFixture.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "MarrowickKit/Delegate/AppDelegate.h"
#include "TestSupportKit/EventLoop.h"

#include <QMenu>

namespace ulv::marrowick {
namespace {

struct AppDelegateTest : HubFixture {
    std::vector<std::string> steps;

    AppDelegateTest() { test::ensureApplication(); }

    AppDelegate::Parts parts() {
        AppDelegate::Parts p;
        p.flavor = Suite::Flavor::release;
        p.trimLog = [this] { steps.push_back("trim"); };
        p.offerMove = [this](bool setUp) {
            steps.push_back(setUp ? "offer set-up" : "offer");
            return moving;
        };
        p.oneCopy = [this] { steps.push_back("one copy"); };
        p.launchServices = [this] { steps.push_back("services"); };
        p.statusItem = [this](QMenu*) {
            steps.push_back("status item");
            return std::shared_ptr<QSystemTrayIcon>();
        };
        p.listenForPractice = [this] { steps.push_back("practice"); };
        p.makeApps = [this](HubSettings&) {
            steps.push_back("apps");
            makeApps();
            return std::move(apps);
        };
        p.makeUpdater = [this](Apps&) {
            steps.push_back("updater");
            return [this](bool setupShowing) { steps.push_back(setupShowing ? "offer updates, setup shows" : "offer updates"); };
        };
        p.makeWindows = [this](Apps&) {
            steps.push_back("windows");
            return WindowsPort{[this] { steps.push_back("show setup"); }, [this] { steps.push_back("show hub"); },
                              [this] { steps.push_back("refresh hub"); }, [this] { steps.push_back("refresh keys"); }, nullptr, nullptr};
        };
        p.makeTour = [this](Apps&, const WindowsPort&, std::function<std::optional<Rect>()>) {
            steps.push_back("tour");
            return HubTour{};
        };
        p.offerRestart = [](const SuiteSetup::Need&, const ManagedApp&, Apps&, std::function<void()> done) { done(); };
        p.serveReopen = [this](std::function<void()> reopen) { this->reopen = std::move(reopen); };
        p.post = [this](const std::string& name) { steps.push_back("post " + name); };
        p.stopHangWatch = [this] { steps.push_back("hang watch stopped"); };
        p.say = [this](const LogMessage& message) { logged.push_back(message.text()); };
        p.launchLine = [] { return std::string("launched: test"); };
        return p;
    }

    std::unique_ptr<AppDelegate> launch(AppDelegate::Parts p) {
        auto delegate = std::make_unique<AppDelegate>(settings, std::move(p));
        delegate->applicationDidFinishLaunching();
        return delegate;
    }

    bool moving = false;
    std::function<void()> reopen;
};

TEST_F(AppDelegateTest, TheStartRulesChooseTheWindowAndTellTheUpdaterWhetherSetupShows) {
    const std::string waits = "setup: not shown until Ulvastra is in Applications";
    struct Case {
        std::string name;
        Suite::Flavor flavor;
        bool setUp;
        std::optional<Placement::Reason> reason;
        std::optional<std::int32_t> movedBy;
        std::vector<std::string> tail;
        bool waitLine;
    };
    const std::vector<Case> cases{
        {"release, not set up, sets up here", Suite::Flavor::release, false, std::nullopt, std::nullopt,
         {"show setup", "offer updates, setup shows"}, false},
        {"release, not set up, must still move", Suite::Flavor::release, false, Placement::Reason::downloads,
         std::nullopt, {"offer updates"}, true},
        {"moved by a hub, set up", Suite::Flavor::release, true, std::nullopt, 4242, {"show hub", "offer updates"}, false},
        {"release, set up", Suite::Flavor::release, true, std::nullopt, std::nullopt, {"offer updates"}, false},
        {"development, not set up", Suite::Flavor::development, false, std::nullopt, std::nullopt, {"offer updates"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        logged.clear();
        settings.setSuiteSetUp(c.setUp);
        auto p = parts();
        p.flavor = c.flavor;
        p.reason = c.reason;
        p.movedBy = c.movedBy;
        auto delegate = launch(std::move(p));
        std::vector<std::string> expected{"trim", c.setUp ? "offer set-up" : "offer"};
        if (c.reason) expected.push_back("one copy");
        for (const char* step : {"services", "status item", "practice", "apps", "updater", "windows", "tour"})
            expected.emplace_back(step);
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(steps, expected);
        EXPECT_EQ(loggedLine(waits), c.waitLine);
        EXPECT_TRUE(loggedLine("launched: test"));
    }
}

TEST_F(AppDelegateTest, AHubThatMovesItselfStopsAfterTheOfferAndAtTheEndOnlyTellsTheAppsAndTheSuite) {
    moving = true;
    auto delegate = launch(parts());
    EXPECT_EQ(steps, (std::vector<std::string>{"trim", "offer"}));
    EXPECT_EQ(delegate->statusMenu(), nullptr);
    steps.clear();
    delegate->applicationWillTerminate();
    EXPECT_EQ(steps, (std::vector<std::string>{"apps", "post " + ControlProtocol::quittingChannel(Suite::hub()),
                                               "hang watch stopped"}));
    EXPECT_FALSE(delegate->applicationShouldHandleReopen());
}

TEST_F(AppDelegateTest, TheAppsThatAreOnAreStartedAndEveryRunningAppIsAskedForItsMenu) {
    install(fennic());
    speaking(orrelan());
    start(orrelan(), 31, false);
    settings.setAppsOn(std::vector<std::string>{fennic().bundleID});
    auto delegate = launch(parts());
    ASSERT_EQ(workspace->opened.size(), 1u);
    EXPECT_EQ(workspace->opened[0].bundle, workspace->locations[fennic().bundleID]);
    EXPECT_EQ(linkWords(orrelan().bundleID), std::vector<std::string>{"menu"});
}

TEST_F(AppDelegateTest, TheStatusMenuAsksForReportsAndReadsEachStatusOnceThenAddsTheFooter) {
    speaking(orrelan());
    start(orrelan(), 31, false);
    auto delegate = launch(parts());
    said->reads.clear();
    const std::size_t sentBefore = link->sent().size();
    QMenu& menu = *delegate->statusMenu();
    menu.addAction("stale");
    delegate->menuNeedsUpdate(menu);
    EXPECT_EQ(notified(orrelan()).back(), "report");
    ASSERT_EQ(link->sent().size(), sentBefore + 1);
    EXPECT_EQ(link->sent().back().command.word, "menu");
    for (const auto& [bundleID, count] : said->reads) EXPECT_EQ(count, 1) << bundleID;
    EXPECT_FALSE(said->reads.empty());
    std::vector<std::string> titles;
    for (QAction* item : menu.actions()) titles.push_back(item->isSeparator() ? "—" : item->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"—", "Ulvastra Settings\u2026", "Quit"}));
    steps.clear();
    menu.actions()[1]->trigger();
    EXPECT_EQ(steps, std::vector<std::string>{"show hub"});
}

TEST_F(AppDelegateTest, AChangeRefreshesBothWindowsAndAReopenShowsTheHubWindow) {
    auto delegate = launch(parts());
    steps.clear();
    delegate->apps().onChange();
    ASSERT_TRUE(reopen);
    reopen();
    EXPECT_EQ(steps, (std::vector<std::string>{"refresh hub", "refresh keys", "show hub"}));
    steps.clear();
    delegate->applicationWillTerminate();
    EXPECT_EQ(steps, (std::vector<std::string>{"post " + ControlProtocol::quittingChannel(Suite::hub()), "hang watch stopped"}));
}

// Where the apps are is read in the background: until every app has its first answer, nothing that
// decides from it runs, so that an app not yet found neither shows nor is set up as not installed;
// a reopen asked meanwhile shows the window afterwards, and each runs once.
TEST_F(AppDelegateTest, TheStartWaitsForTheAppsLocationsThenChoosesLaunchesAndReopensOnce) {
    install(fennic());
    settings.setAppsOn(std::vector<std::string>{fennic().bundleID});
    workspace->locating = true;
    auto delegate = launch(parts());
    ASSERT_TRUE(reopen);
    reopen();
    EXPECT_EQ(steps.back(), "tour");
    EXPECT_TRUE(workspace->opened.empty());
    EXPECT_EQ(delegate->start(), std::nullopt);
    ASSERT_NE(delegate->statusMenu(), nullptr);
    said->reads.clear();
    delegate->menuNeedsUpdate(*delegate->statusMenu());
    EXPECT_TRUE(said->reads.empty()) << "the status menu lists no app yet";

    steps.clear();
    workspace->located();
    EXPECT_EQ(steps, (std::vector<std::string>{"show setup", "offer updates, setup shows", "show hub"}));
    ASSERT_EQ(workspace->opened.size(), 1u);
    EXPECT_EQ(workspace->opened[0].bundle, workspace->locations[fennic().bundleID]);
    EXPECT_TRUE(delegate->start().has_value());
}

}  // namespace
}  // namespace ulv::marrowick
