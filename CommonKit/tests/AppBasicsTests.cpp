// The common settings section through its seams: what it shows with the hub running or not and the
// login item on or off, the note, the Accessibility row, the hub's page, and opening the hub once or
// twice.
#include "CommonKit/Ui/Settings/AppBasics.h"

#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "TestSupport/LogFile.h"
#include "TestSupportKit/EventLoop.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ulv {
namespace {

class AppBasicsTest : public testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }

    AppBasics::Seams seams() {
        AppBasics::Seams s;
        s.loginIsOn = [this] { return loginOn; };
        s.setLogin = [this](bool on) -> std::optional<std::string> {
            if (loginRefusal) return loginRefusal;
            loginOn = on;
            return std::nullopt;
        };
        s.loginNote = [this] { return approvalNote; };
        s.hubRunning = [this] { return hubRunning; };
        s.hubInstalled = [this] { return hubInstalled; };
        s.watchHub = [this](std::function<void()> handler) {
            hubChanged = handler;
            return Subscription([this] { hubChanged = nullptr; });
        };
        s.trusted = [this] { return trusted; };
        s.requestAccess = [this] { ++accessRequests; };
        s.openHub = [this] { ++hubOpenings; };
        return s;
    }

    bool loginOn = false;
    std::optional<std::string> loginRefusal;
    std::optional<std::string> approvalNote;
    bool hubRunning = false;
    bool hubInstalled = true;
    bool trusted = true;
    int accessRequests = 0;
    int hubOpenings = 0;
    std::function<void()> hubChanged;
};

TEST_F(AppBasicsTest, TheLoginBoxFollowsTheHubAndTheItemAndStaysOnceSeenOn) {
    struct Row {
        const char* what;
        bool hub;
        bool on;
        bool keptBefore;  // the item was seen on while the hub ran, earlier in the window's life
        bool boxShown;
        bool kept;
    };
    const Row table[] = {
        {"hub not running, item off", false, false, false, true, false},
        {"hub not running, item on", false, true, false, true, false},
        {"hub running, item off", true, false, false, false, false},
        {"hub running, item on", true, true, false, true, true},
        {"hub running, item off, seen on before", true, false, true, true, true},
        {"hub not running, item off, seen on before", false, false, true, true, true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        AppBasics basics(seams());
        std::unique_ptr<QWidget> section(basics.switches({}, false, 408));
        if (row.keptBefore) {
            hubRunning = true;
            loginOn = true;
            basics.refresh();
        }
        hubRunning = row.hub;
        loginOn = row.on;
        basics.refresh();
        EXPECT_EQ(basics.loginBox()->isVisibleTo(section.get()), row.boxShown);
        EXPECT_EQ(basics.loginBox()->isChecked(), row.on);
        EXPECT_EQ(basics.loginKept(), row.kept);
        EXPECT_FALSE(basics.loginNote()->isVisibleTo(section.get())) << "no note to show";
        EXPECT_EQ(basics.hubButton()->text().toStdString(), row.hub ? "Open Ulvastra Settings\u2026" : "Launch Ulvastra");
    }
}

TEST_F(AppBasicsTest, TheNoteShowsApprovalOrAProblemAndHidesWhenEmpty) {
    AppBasics basics(seams());
    std::unique_ptr<QWidget> section(basics.switches({}, false, 408));
    EXPECT_FALSE(basics.loginNote()->isVisibleTo(section.get()));

    approvalNote = "Turn it on in the startup settings.";
    basics.refresh();
    EXPECT_TRUE(basics.loginNote()->isVisibleTo(section.get()));
    EXPECT_EQ(basics.loginNote()->text().toStdString(), *approvalNote);

    // With the hub running and the item never seen on, box and note both stay out of sight.
    hubRunning = true;
    basics.refresh();
    EXPECT_FALSE(basics.loginNote()->isVisibleTo(section.get()));

    hubRunning = false;
    approvalNote.reset();
    test::LogFile logFile{Log::setFile};
    int resized = 0;
    basics.onResized = [&] { ++resized; };
    loginRefusal = "the folder cannot be written";
    basics.loginBox()->click();
    EXPECT_FALSE(basics.loginBox()->isChecked()) << "redrawn from the item's real state";
    EXPECT_EQ(basics.loginNote()->text().toStdString(), "Couldn't change the login setting: the folder cannot be written");
    EXPECT_TRUE(basics.loginNote()->isVisibleTo(section.get()));
    EXPECT_EQ(resized, 1);
    EXPECT_NE(logFile.text().find("start at login could not be changed: the folder cannot be written"), std::string::npos);

    loginRefusal.reset();
    basics.loginBox()->click();
    EXPECT_TRUE(loginOn);
    EXPECT_FALSE(basics.loginNote()->isVisibleTo(section.get()));
}

TEST_F(AppBasicsTest, TheHubsPageHasNoHubButtonNoDividersAndTheLoginBoxFirst) {
    struct Row {
        const char* what;
        bool hubPage;
        bool installed;
        bool hubParts;
        bool about;
    };
    const Row table[] = {
        {"tool app, hub installed", false, true, true, true},
        {"tool app, hub missing", false, false, false, true},
        {"the hub's page", true, true, false, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        hubInstalled = row.installed;
        AppBasics basics(seams());
        auto* mine = new QLabel("own control");
        std::unique_ptr<QWidget> section(basics.switches({mine}, row.hubPage, 408));
        EXPECT_EQ(basics.hubButton()->isVisibleTo(section.get()), row.hubParts);
        EXPECT_EQ(basics.hubDivider()->isVisibleTo(section.get()), row.hubParts);
        EXPECT_EQ(basics.aboutDivider()->isVisibleTo(section.get()), row.about);
        EXPECT_EQ(basics.aboutLabel()->isVisibleTo(section.get()), row.about);
        EXPECT_EQ(basics.hubDivider()->width(), 360);
        const int box = section->layout()->indexOf(basics.loginBox());
        const int own = section->layout()->indexOf(mine);
        EXPECT_EQ(box < own, row.hubPage);
    }
}

TEST_F(AppBasicsTest, StartingOrQuittingTheHubRetitlesTheButtonAndResizes) {
    AppBasics basics(seams());
    std::unique_ptr<QWidget> section(basics.switches({}, false, 408));
    int resized = 0;
    basics.onResized = [&] { ++resized; };
    ASSERT_TRUE(hubChanged);
    hubChanged();
    EXPECT_EQ(resized, 0) << "nothing changed";
    hubRunning = true;
    hubChanged();
    EXPECT_EQ(basics.hubButton()->text().toStdString(), "Open Ulvastra Settings\u2026");
    hubRunning = false;
    hubChanged();
    EXPECT_EQ(basics.hubButton()->text().toStdString(), "Launch Ulvastra");
    EXPECT_EQ(resized, 2);
    basics.hubButton()->click();
    EXPECT_EQ(hubOpenings, 1);
}

TEST_F(AppBasicsTest, TheAccessibilityRowShowsOnlyWithoutThePermission) {
    trusted = false;
    AppBasics basics(seams());
    std::unique_ptr<QWidget> row(basics.accessView());
    EXPECT_FALSE(row->isHidden());
    const std::string name = AppInfo::name();
    EXPECT_EQ(basics.accessNote()->text().toStdString(),
              name + " needs permission to control windows. Click Give Permission\u2026 If nothing appears, click again. "
                     "In the desktop's settings \u203a Privacy & Security \u203a Accessibility, turn on " + name + ".");
    basics.accessButton()->click();
    EXPECT_EQ(accessRequests, 1);
    trusted = true;
    basics.refresh();
    EXPECT_TRUE(row->isHidden());
    EXPECT_TRUE(basics.accessNote()->text().isEmpty());
}

struct Opening {
    std::optional<std::string> bundle = "/Applications/Ulvastra.app";
    bool signedAsSuites = true;
    bool running = false;
    std::optional<std::string> failure = std::nullopt;
    int launches = 0;
    int waits = 0;
};

AppBasics::HubOpening openingOf(Opening& o) {
    AppBasics::HubOpening h;
    h.find = [&o] { return o.bundle; };
    h.isSuites = [&o](const std::string&) { return o.signedAsSuites; };
    h.running = [&o] { return o.running; };
    h.launch = [&o](const std::string&) -> std::optional<std::string> {
        if (o.failure) return o.failure;
        ++o.launches;
        return std::nullopt;
    };
    h.onceStarted = [&o](const std::string&) {
        ++o.waits;
        OnceStarted::Seams s;
        s.open = [&o] { ++o.launches; };
        s.whenStarted = [](std::function<void()> action) {
            action();
            return Subscription();
        };
        return std::make_shared<OnceStarted>(s);
    };
    return h;
}

TEST_F(AppBasicsTest, OpeningTheHub) {
    struct Row {
        const char* what;
        Opening given;
        int launches;
        int waits;
        const char* logged;  // empty: nothing
    };
    const Row table[] = {
        {"running: once, without waiting", {.running = true}, 1, 0, ""},
        {"not running: twice, the second once started", {}, 2, 1, ""},
        {"not installed: nothing, silently", {.bundle = std::nullopt}, 0, 0, ""},
        {"not signed as the suite's: refused", {.signedAsSuites = false}, 0, 0,
         "Ulvastra not opened: what has its identifier is not signed as this suite is (\u2068/Applications/Ulvastra.app\u2069)"},
        {"failing to start: logged", {.failure = "no such file"}, 0, 0, "could not open Ulvastra: \u2068no such file\u2069"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        test::LogFile logFile{Log::setFile};
        Opening o = row.given;
        AppBasics::openHub(openingOf(o));
        test::runFor(0.2);
        EXPECT_EQ(o.launches, row.launches);
        EXPECT_EQ(o.waits, row.waits);
        if (*row.logged) {
            EXPECT_NE(logFile.text().find(row.logged), std::string::npos) << logFile.text();
        } else {
            EXPECT_EQ(logFile.text(), "");
        }
    }
}

TEST(OnceStarted, OpensOnceMoreAtTheStartOrAfterFourSecondsWhicheverComesFirst) {
    struct Row {
        const char* what;
        bool startedFirst;
        bool timerFires;
        bool started;
    };
    const Row table[] = {
        {"started before the time-out", true, true, true},
        {"time-out before the start", false, true, true},
        {"started, the time-out never", true, false, true},
        {"neither yet", false, false, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        int opened = 0, stopped = 0;
        std::function<void()> started, timedOut;
        double delay = 0;
        OnceStarted::Seams s;
        s.whenStarted = [&](std::function<void()> action) {
            started = action;
            return Subscription([&] { ++stopped; });
        };
        s.after = [&](double seconds, std::function<void()> action) {
            delay = seconds;
            timedOut = action;
        };
        s.open = [&] { ++opened; };
        auto once = std::make_shared<OnceStarted>(s);
        once->start();
        once.reset();  // the waits keep it alive
        EXPECT_EQ(delay, 4);
        if (row.startedFirst) started();
        if (row.timerFires) timedOut();
        if (!row.startedFirst && row.timerFires) started();
        EXPECT_EQ(opened, row.started ? 1 : 0);
        EXPECT_EQ(stopped, row.started ? 1 : 0) << "the wait for the start ends with the opening";
    }
}

}  // namespace
}  // namespace ulv
