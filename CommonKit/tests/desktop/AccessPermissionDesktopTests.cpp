// The permission flows against a permission the test denies and grants: waiting for the grant on
// one shared poll, watching it change, asking once and then the settings, the launch note, and the
// request panel answered with Return, Escape, a double press, a replacement and the app's quit.
#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "CommonKit/Ui/Menus/ActionItem.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupportKit/EventLoop.h"
#include "CommonKit/Desktop/WindowList.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/Xterm.h"
#include "TestSupportKit/XTools.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ulv {
namespace {

using test::runUntil;

// A permission the test holds in its hand, and what asking for it did.
struct Permission {
    bool granted = false;
    int prompted = 0;
    int settingsOpened = 0;

    AccessibilityAccess::Seams seams() {
        return AccessibilityAccess::Seams{
            [this] { return granted; },
            [this] {
                ++prompted;
                return granted;
            },
            [this] { ++settingsOpened; },
        };
    }
};

class Permissions : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        Log::setFile(folder_.path() + "/app.log");
        AccessibilityAccess::use(permission_.seams());
    }
    void TearDown() override {
        AccessibilityAccess::use(AccessibilityAccess::Seams::live());
        // Closed by its app, so that no answer reaches a test's answers, which are gone by now.
        if (auto* shown = AccessRequest::current()) shown->closeByItsApp();
        runUntil([] { return true; });
        Log::setFile(std::nullopt);
    }

    std::vector<std::string> logLines() const {
        std::ifstream in(folder_.path() + "/app.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line.substr(26));
        return lines;
    }
    long count(const std::string& line) const {
        auto lines = logLines();
        return std::count(lines.begin(), lines.end(), line);
    }

    test::TemporaryFolder folder_{"permission"};
    Permission permission_;
};

TEST_F(Permissions, whenGrantedRunsAtOnceAndQuietlyWhileGranted) {
    permission_.granted = true;
    int ran = 0;
    AccessibilityAccess::whenGranted([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "before returning";
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Permissions, workWaitingForTheGrantRunsInOrderOnceItComesAfterOneLine) {
    std::vector<int> ran;
    AccessibilityAccess::whenGranted([&] { ran.push_back(1); });
    AccessibilityAccess::whenGranted([&] { ran.push_back(2); });
    test::runFor(1.5);
    EXPECT_TRUE(ran.empty()) << "nothing runs while the permission is missing";
    EXPECT_TRUE(logLines().empty()) << "nothing is said while waiting";

    permission_.granted = true;
    ASSERT_TRUE(runUntil([&] { return ran.size() == 2; }, 5));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(count("accessibility granted"), 1);
    test::runFor(1.5);
    EXPECT_EQ(ran.size(), 2u) << "each runs once";
    EXPECT_EQ(count("accessibility granted"), 1);
}

TEST_F(Permissions, aLaterWatchReplacesTheEarlierAndHearsEachChangeOnce) {
    permission_.granted = true;
    int first = 0;
    int second = 0;
    AccessibilityAccess::watchChanges([&] { ++first; });
    AccessibilityAccess::watchChanges([&] { ++second; });

    permission_.granted = false;
    ASSERT_TRUE(runUntil([&] { return second == 1; }, 5)) << "told within about 2 s";
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count("accessibility taken away"), 1);
    test::runFor(2.5);
    EXPECT_EQ(second, 1) << "once for one change";

    permission_.granted = true;
    ASSERT_TRUE(runUntil([&] { return second == 2; }, 5));
    EXPECT_EQ(count("accessibility given"), 1);
    EXPECT_EQ(first, 0);
}

TEST_F(Permissions, theFirstRequestOnlyAsksAndARepeatedOneWhileMissingAlsoOpensTheSettings) {
    AccessibilityAccess::request();
    EXPECT_EQ(permission_.prompted, 1);
    EXPECT_EQ(permission_.settingsOpened, 0);
    AccessibilityAccess::request();
    EXPECT_EQ(permission_.prompted, 2);
    EXPECT_EQ(permission_.settingsOpened, 1);

    permission_.granted = true;
    AccessibilityAccess::request();
    EXPECT_EQ(permission_.settingsOpened, 1) << "nothing to open once granted";
}

TEST_F(Permissions, theLaunchNoteIsWrittenOnlyWhileThePermissionIsMissing) {
    permission_.granted = true;
    AccessibilityAccess::noteAtLaunch();
    EXPECT_TRUE(logLines().empty());
    permission_.granted = false;
    AccessibilityAccess::noteAtLaunch();
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "no Accessibility: asked for from the menu's line, or Ulvastra's Set Up Permissions\u2026"}));
}

TEST(PermissionOnX11, isGrantedWhileAConventionsWindowManagerRunsAndNotWhenItsCheckIsLeftBehind) {
    test::ensureApplication();
    const auto live = AccessibilityAccess::Seams::live();
    ASSERT_TRUE(test::runUntil(test::managerRuns));
    EXPECT_TRUE(live.isTrusted());
    EXPECT_TRUE(live.prompt()) << "asking changes nothing: the answer is the state";

    // A manager that went leaves its check on the root, naming a window that no longer names itself.
    auto x = X11::Connection::open(X11::Deadline::after(5));
    ASSERT_TRUE(x);
    const xcb_atom_t check = x->atom(X11::Atom::_NET_SUPPORTING_WM_CHECK);
    auto before = x->reply<xcb_get_property_reply_t>(
        xcb_get_property(x->raw(), 0, x->root(), check, XCB_ATOM_WINDOW, 0, 1), X11::Deadline::after(5));
    ASSERT_TRUE(before);
    const auto manager = X11::cardinal(before.get());
    ASSERT_TRUE(manager);
    const xcb_window_t stale = xcb_generate_id(x->raw());
    xcb_create_window(x->raw(), XCB_COPY_FROM_PARENT, stale, x->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(x->raw(), XCB_PROP_MODE_REPLACE, x->root(), check, XCB_ATOM_WINDOW, 32, 1, &stale);
    xcb_flush(x->raw());
    EXPECT_TRUE(test::runUntil([&] { return !live.isTrusted(); }));
    xcb_change_property(x->raw(), XCB_PROP_MODE_REPLACE, x->root(), check, XCB_ATOM_WINDOW, 32, 1, &*manager);
    xcb_flush(x->raw());
    EXPECT_TRUE(test::runUntil([&] { return live.isTrusted(); }));
}

TEST(PermissionOnX11, limitingWaitsSetsTheProcessWideTimeOut) {
    const double before = X11::defaultTimeout();
    AccessibilityAccess::limitWaits(0.5f);
    EXPECT_DOUBLE_EQ(X11::defaultTimeout(), 0.5);
    X11::setDefaultTimeout(before);
}

// The request panel, shown and answered as a person would, by keys on the real display.
class RequestPanel : public Permissions {
protected:
    struct Answers {
        int allowed = 0;
        int notNow = 0;
    };

    void show(Answers& answers, QWidget* accessory = nullptr, const std::string& line = "Dulmere needs this.") {
        AccessRequest::show("Dulmere", line, accessory, "Allow\u2026", "Not Now", [&answers] { ++answers.allowed; },
                            [&answers] { ++answers.notNow; });
    }
    static bool focused() {
        auto* shown = AccessRequest::current();
        return shown && QApplication::activeWindow() == &shown->panel();
    }
};

TEST_F(RequestPanel, returnChoosesAllowAndEscapeNotNowEachOnceWithThePanelGone) {
    struct Case {
        const char* key;
        int allowed;
        int notNow;
    };
    for (const Case& c : {Case{"Return", 1, 0}, Case{"Escape", 0, 1}}) {
        Answers answers;
        show(answers);
        ASSERT_TRUE(runUntil(focused, 10)) << c.key;
        ASSERT_TRUE(test::XTools::pressKey(c.key));
        ASSERT_TRUE(runUntil([&] { return answers.allowed + answers.notNow == 1; }, 5)) << c.key;
        EXPECT_EQ(answers.allowed, c.allowed) << c.key;
        EXPECT_EQ(answers.notNow, c.notNow) << c.key;
        EXPECT_FALSE(AccessRequest::isShowing()) << c.key;
    }
}

TEST_F(RequestPanel, carriesItsIdentifierOnItsWindowAndSaysItsLine) {
    Answers answers;
    show(answers);
    ASSERT_TRUE(runUntil([] { return AccessRequest::current()->panel().isVisible(); }, 10));
    const auto number = static_cast<std::uint32_t>(AccessRequest::current()->panel().winId());
    EXPECT_EQ(AXRead::string(AXUIElement::window(::getpid(), number), "AXIdentifier"), "suite.accessRequest");
    EXPECT_EQ(count("line shown: Dulmere needs this."), 1);
}

TEST_F(RequestPanel, aDoublePressOnAllowAnswersOnce) {
    Answers answers;
    show(answers);
    AccessRequest* shown = AccessRequest::current();
    ASSERT_TRUE(shown);
    shown->allowButton().click();
    shown->allowButton().click();
    shown->allowPressed();
    test::runFor(0.3);
    EXPECT_EQ(answers.allowed, 1);
    EXPECT_EQ(answers.notNow, 0) << "the closing that followed the answer adds none";
}

TEST_F(RequestPanel, closingItUnansweredCountsAsNotNow) {
    Answers answers;
    show(answers);
    AccessRequest::current()->panel().close();
    EXPECT_EQ(answers.notNow, 1);
    EXPECT_FALSE(AccessRequest::isShowing());
}

TEST_F(RequestPanel, aNewPanelReplacesTheOldOneWithoutRunningEitherOfItsClosuresAndIsCentred) {
    Answers old;
    Answers replacing;
    show(old, nullptr, "first line");
    AccessRequest* first = AccessRequest::current();
    show(replacing, nullptr, "second line");
    AccessRequest* second = AccessRequest::current();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(old.allowed + old.notNow, 0);
    EXPECT_EQ(second->lineLabel().text(), "second line");
    ASSERT_TRUE(runUntil([&] { return second->panel().isVisible(); }, 5));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint middle = second->panel().geometry().center();
    EXPECT_LE(std::abs(middle.x() - area.center().x()), 2);
    EXPECT_LE(std::abs(middle.y() - area.center().y()), 2);

    second->notNowPressed();
    EXPECT_EQ(replacing.notNow, 1);
    EXPECT_EQ(old.allowed + old.notNow, 0);
}

TEST_F(RequestPanel, quittingTheAppWhileItShowsRunsNeitherClosure) {
    Answers answers;
    show(answers);
    QTimer::singleShot(300, qApp, [] { QCoreApplication::quit(); });
    QApplication::exec();
    EXPECT_FALSE(AccessRequest::isShowing());
    EXPECT_EQ(answers.allowed + answers.notNow, 0);
}

TEST_F(RequestPanel, theTextColumnIsAsWideAsAWiderAccessoryElseThreeHundredPoints) {
    Answers answers;
    show(answers);
    EXPECT_EQ(AccessRequest::current()->textColumn().width(), 300);
    EXPECT_EQ(AccessRequest::current()->lineLabel().width(), 300);

    auto* wide = new QWidget;
    wide->setFixedSize(420, 40);
    show(answers, wide);
    EXPECT_EQ(AccessRequest::current()->textColumn().width(), 420);
    EXPECT_EQ(AccessRequest::current()->lineLabel().width(), 420);
}

TEST_F(RequestPanel, bringingForwardWithoutAPanelDoesNothing) {
    EXPECT_FALSE(AccessRequest::isShowing());
    AccessRequest::bringForward();
    EXPECT_FALSE(AccessRequest::isShowing());
    EXPECT_TRUE(QApplication::topLevelWidgets().empty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

TEST_F(RequestPanel, theMenuItemSaysWhyForThisAppAndAllowAsksForThePermission) {
    std::unique_ptr<ActionItem> item(AccessibilityAccess::menuItem());
    EXPECT_EQ(item->text(), "\u26A0\uFE0E Give Permission\u2026");
    EXPECT_TRUE(item->shortcut().isEmpty());
    item->trigger();
    AccessRequest* shown = AccessRequest::current();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->lineLabel().text().toStdString(), AppInfo::name() + " needs permission to control your windows.");
    EXPECT_EQ(shown->allowButton().text(), "Allow\u2026");
    EXPECT_EQ(shown->notNowButton().text(), "Not Now");
    shown->allowPressed();
    EXPECT_EQ(permission_.prompted, 1);
    EXPECT_FALSE(AccessRequest::isShowing());
}

}  // namespace
}  // namespace ulv
