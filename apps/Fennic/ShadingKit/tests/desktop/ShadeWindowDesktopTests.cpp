// The roll-up engine's window access on a real desktop: xterms read, moved, parked (read back once
// the window manager has answered), minimized instead where the window manager keeps them on
// screen, restored, raised and closed; parking spots per display; the desk's running apps; and the
// app's own windows worked on the main thread, a caller elsewhere waiting at most one second.
#include "ShadingKit/Access/LiveShadeDesk.h"
#include "ShadingKit/Access/LiveShadeWindow.h"
#include "ShadingKit/Access/OwnShadeWindow.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/Screens.h"
#include "TestSupportKit/EventLoop.h"
#include "CommonKit/Desktop/WindowList.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupport/ListedWindows.h"
#include "TestSupportKit/FrameSize.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/Xterm.h"
#include "TestSupportKit/XTools.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TemporaryFolder.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace ulv {
namespace {

using test::runUntil;
using test::listed;
using test::Xterm;
using test::XTools::activeWindow;
using Kind = HideLook::Parking::Kind;

// The element of an xterm once the window manager has framed and placed it, so that nothing the
// xterm still asks of the window manager as it starts can undo what a test does to it.
LiveShadeWindow liveOf(const Xterm& x) {
    EXPECT_TRUE(runUntil([&] {
        auto w = WindowList::window(x.number());
        return w && w->bounds.height() > 40 && AXWindows::position(AXUIElement::window(x.pid(), x.number())) == w->bounds.origin;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto e = AXWindows::element(x.number(), x.pid(), 2.0f);
    EXPECT_TRUE(e) << x.title();
    return LiveShadeWindow(e.value_or(AXUIElement::window(x.pid(), x.number())));
}

// Where the window list has the window now.
std::optional<Point> listedAt(std::uint32_t number) {
    auto w = WindowList::window(number);
    if (!w) return std::nullopt;
    return w->bounds.origin;
}

bool onScreen(std::uint32_t number) {
    auto w = WindowList::window(number);
    return w && w->isOnScreen;
}

Size frameOf(const Xterm& x) { return test::frameSizeOf(x.number()); }

TEST(LiveShadeWindowOfAnXterm, readsAsTheWindowIsAndIsTheSameOnlyAsItself) {
    Xterm x("shade-read", "80x24+100+120");
    Xterm other("shade-other", "80x24+400+400");
    ASSERT_TRUE(x.opened() && other.opened());
    const LiveShadeWindow w = liveOf(x);
    EXPECT_EQ(w.number(), x.number());
    EXPECT_EQ(w.pid(), x.pid());
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(w.position(), (Point{100, 120}));
    EXPECT_EQ(w.size(), frameOf(x));
    EXPECT_EQ(w.title(), "shade-read");
    EXPECT_TRUE(w.canMove());
    EXPECT_FALSE(w.isFullScreen());
    EXPECT_TRUE(w.isStandardWindow());
    EXPECT_EQ(w.readPosition(), (ShadeWindow::Reading{Point{100, 120}, false}));
    EXPECT_TRUE(w.isSame(liveOf(x)));
    EXPECT_FALSE(w.isSame(liveOf(other)));
    EXPECT_EQ(LiveShadeWindow(AXUIElement::window(x.pid(), 0)).number(), std::nullopt) << "no window behind 0";
}

TEST(LiveShadeWindowOfAnXterm, movesAndCountsAMoveOnlyWhereTheWindowShowsOrGotThere) {
    Xterm x("shade-move", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    const LiveShadeWindow w = liveOf(x);
    const Size xtermFrame = frameOf(x);
    const auto displays = Screens::displayBounds();
    w.move({300, 200});
    EXPECT_EQ(listedAt(x.number()), (Point{300, 200}));
    w.setPosition({320, 220});
    EXPECT_EQ(w.position(), (Point{320, 220}));
    EXPECT_TRUE(w.moveChecked({150, 160}, xtermFrame, displays));
    EXPECT_EQ(w.position(), (Point{150, 160}));
    // Past the screen's corner the window manager stops it somewhere short of it: where it no
    // longer shows (openbox, xfwm4), neither there nor in sight, the move does not count; where it
    // still shows (icewm keeps windows on screen), it does.
    const bool counted = w.moveChecked({3000, 3000}, xtermFrame, displays);
    const bool inSight = !OffScreen::isOutOfSight(Rect(*w.position(), xtermFrame), displays);
    EXPECT_EQ(counted, inSight);
    EXPECT_EQ(inSight, test::keepsWindowsOnScreen());
}

TEST(ParkingAnXterm, putsItOutOfSightReadBackWhereTheWindowManagerLeftItAndBringsItBack) {
    if (test::keepsWindowsOnScreen()) GTEST_SKIP() << test::windowManager() << " parks no window out of sight";
    Xterm x("shade-park", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    const LiveShadeWindow w = liveOf(x);
    const Size xtermFrame = frameOf(x);
    const auto displays = Screens::displayBounds();
    const LiveShadeDesk desk;
    const auto parking = desk.park(w, {100, 100}, xtermFrame, displays);
    ASSERT_EQ(parking.kind, Kind::parked);
    EXPECT_EQ(parking.from, (Point{100, 100}));
    EXPECT_EQ(parking.size, xtermFrame);
    EXPECT_EQ(parking.title, "shade-park");
    EXPECT_EQ(listedAt(x.number()), parking.at) << "what was read back is where it is";
    if (test::windowManager() == "openbox") {
        EXPECT_NE(parking.at, OffScreen::spot(xtermFrame, {100, 100}, displays, OffScreen::fennicShowing))
            << "openbox keeps a tenth of a window on screen, which for this size is still out of sight";
    }
    EXPECT_TRUE(desk.isOutOfSight(Rect(parking.at, xtermFrame), displays));

    EXPECT_TRUE(w.bringBack({100, 100}, xtermFrame, displays));
    EXPECT_EQ(listedAt(x.number()), (Point{100, 100}));
}

TEST(ParkingAnXterm, aWindowTheWindowManagerKeepsInSightIsMinimizedInsteadFromWhereItWas) {
    Xterm x("shade-big", "200x70+50+40");
    ASSERT_TRUE(x.opened());
    const LiveShadeWindow w = liveOf(x);
    const auto displays = Screens::displayBounds();
    const Size size = *w.size();
    ASSERT_GT(size.width, 1000) << "big enough that a tenth of it shows";
    const auto parking = LiveShadeDesk().park(w, {50, 40}, size, displays);
    if (parking.kind == Kind::parked) {
        // A window manager that lets a window go wherever it is asked (xfwm4) hides it by parking.
        EXPECT_TRUE(OffScreen::isOutOfSight(Rect(parking.at, size), displays)) << ::testing::PrintToString(parking.at);
        EXPECT_EQ(test::windowManager(), "xfwm4") << "openbox keeps a tenth of this window in sight, icewm all of it";
        GTEST_SKIP() << test::windowManager() << " lets the window go out of sight: there is nothing to minimize";
    }
    ASSERT_EQ(parking.kind, Kind::minimized);
    EXPECT_EQ(parking.from, (Point{50, 40}));
    EXPECT_EQ(parking.size, size);
    EXPECT_EQ(parking.title, "shade-big");
    EXPECT_TRUE(w.isMinimized());
    EXPECT_FALSE(onScreen(x.number()));

    EXPECT_TRUE(w.bringBack({50, 40}, size, displays)) << "out of the Dock, and where it was";
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(onScreen(x.number()));
    EXPECT_EQ(listedAt(x.number()), (Point{50, 40}));
}

TEST(ParkingOnTwoDisplays, parksAtABottomCornerOfTheWindowsOwnDisplayThatMeetsNoOther) {
    if (test::keepsWindowsOnScreen()) GTEST_SKIP() << test::windowManager() << " parks no window out of sight";
    ASSERT_TRUE(test::XTools::setMonitor("left", "960/254x1080/286+0+0", "screen"));
    ASSERT_TRUE(test::XTools::setMonitor("right", "960/254x1080/286+960+0", "none"));
    struct Removal {
        ~Removal() {
            test::XTools::deleteMonitor("left");
            test::XTools::deleteMonitor("right");
        }
    } removal;
    ASSERT_TRUE(runUntil([] { return Screens::displayBounds().size() == 2; }));
    const auto displays = Screens::displayBounds();

    Xterm onLeft("park-left", "80x24+100+100");
    Xterm onRight("park-right", "80x24+1100+100");
    ASSERT_TRUE(onLeft.opened() && onRight.opened());
    const LiveShadeDesk desk;
    const Size xtermFrame = frameOf(onLeft);
    const auto left = desk.park(liveOf(onLeft), {100, 100}, xtermFrame, displays);
    const auto right = desk.park(liveOf(onRight), {1100, 100}, xtermFrame, displays);
    ASSERT_EQ(left.kind, Kind::parked);
    ASSERT_EQ(right.kind, Kind::parked);
    // The left display's right-hand corner would reach into the right display: its left-hand one.
    EXPECT_LT(left.at.x, 0);
    EXPECT_GT(left.at.y, 1000);
    EXPECT_GT(right.at.x, 1800);
    EXPECT_GT(right.at.y, 1000);
    EXPECT_TRUE(OffScreen::isOutOfSight(Rect(left.at, xtermFrame), displays));
    EXPECT_TRUE(OffScreen::isOutOfSight(Rect(right.at, xtermFrame), displays));
}

TEST(LiveShadeWindowOfAnXterm, isMinimizedRestoredRaisedAndClosed) {
    Xterm front("shade-front", "80x24+300+300");
    Xterm x("shade-state", "80x24+100+100");
    ASSERT_TRUE(front.opened() && x.opened());
    const LiveShadeWindow w = liveOf(x);
    const auto displays = Screens::displayBounds();

    ASSERT_TRUE(w.setMinimized(true));
    EXPECT_TRUE(w.isMinimized());
    EXPECT_TRUE(w.restore({200, 150}, frameOf(x), displays, true, true, x.number()));
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(listedAt(x.number()), (Point{200, 150}));
    EXPECT_TRUE(runUntil([&] { return activeWindow() == x.number(); })) << "raised after the move";

    liveOf(front).raise();
    EXPECT_TRUE(runUntil([&] { return activeWindow() == front.number(); }));

    w.closeOrMinimize(Shader::AfterUnshading::minimize);
    EXPECT_TRUE(w.isMinimized());
    w.closeOrMinimize(Shader::AfterUnshading::close);
    EXPECT_TRUE(runUntil([&] { return x.ended(); })) << "xterm quits when its window is closed";
}

TEST(LiveShadeWindowOfAnXterm, aClosedWindowReadsAsGoneAndCannotBeBroughtBack) {
    auto x = std::make_unique<Xterm>("shade-gone", "80x24+100+100");
    ASSERT_TRUE(x->opened());
    const LiveShadeWindow w = liveOf(*x);
    const Size xtermFrame = frameOf(*x);
    const std::uint32_t number = x->number();
    x.reset();
    ASSERT_TRUE(runUntil([&] { return !WindowList::window(number); }));
    EXPECT_EQ(w.readPosition(), (ShadeWindow::Reading{std::nullopt, true}));
    EXPECT_FALSE(w.position());
    EXPECT_FALSE(w.bringBack({100, 100}, xtermFrame, Screens::displayBounds()));
    EXPECT_FALSE(LiveShadeDesk().windowServerHas(number));
}

class OwnWindows : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
    static void shown(QWidget& w, QRect where) {
        w.setGeometry(where);
        w.show();
        ASSERT_TRUE(runUntil([&] { return WindowList::window(static_cast<std::uint32_t>(w.winId())).has_value(); }, 20));
        if (!(w.windowFlags() & Qt::FramelessWindowHint)) {
            ASSERT_TRUE(runUntil([&] { return w.frameGeometry() != w.geometry(); }, 10)) << "decorated";
        }
    }
};

TEST_F(OwnWindows, canShadeTellsWhichWindowsMayBeRolledUp) {
    Xterm x("shade-can", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    const LiveShadeWindow w = liveOf(x);
    const LiveShadeDesk desk;
    EXPECT_TRUE(desk.canShade(w, ::getpid()));
    ASSERT_TRUE(w.setMinimized(true));
    EXPECT_FALSE(desk.canShade(w, ::getpid())) << "minimized";
    ASSERT_TRUE(w.setMinimized(false));
    ASSERT_EQ(AX::setAttributeValue(w.element(), AXWindows::fullScreenAttribute, AXObject(true)), AXError::success);
    EXPECT_FALSE(desk.canShade(w, ::getpid())) << "full screen";
    (void)AX::setAttributeValue(w.element(), AXWindows::fullScreenAttribute, AXObject(false));

    QWidget mine;
    mine.setWindowTitle("own-can");
    shown(mine, QRect(500, 300, 300, 200));
    const auto number = static_cast<std::uint32_t>(mine.winId());
    EXPECT_TRUE(desk.canShade(OwnShadeWindow(&mine), ::getpid()));
    EXPECT_FALSE(desk.canShade(LiveShadeWindow(AXUIElement::window(::getpid(), number)), ::getpid()))
        << "an own window is rolled up as its own, never through accessibility";
}

TEST_F(OwnWindows, restoringFromTheDockTouchesNothingWhenAnOwnWindowIsAmongThem) {
    Xterm a("dock-a", "80x24+100+100");
    Xterm b("dock-b", "80x24+300+300");
    ASSERT_TRUE(a.opened() && b.opened());
    auto wa = std::make_shared<LiveShadeWindow>(liveOf(a));
    auto wb = std::make_shared<LiveShadeWindow>(liveOf(b));
    ASSERT_TRUE(wa->setMinimized(true) && wb->setMinimized(true));
    QWidget mine;
    mine.setWindowTitle("own-dock");
    shown(mine, QRect(500, 300, 300, 200));
    auto own = std::make_shared<OwnShadeWindow>(&mine);
    const LiveShadeDesk desk;

    auto none = desk.restoreFromDock({{wa, a.number(), {100, 100}, a.pid()}, {own, own->number(), {}, ::getpid()},
                                      {wb, b.number(), {300, 300}, b.pid()}});
    ASSERT_EQ(none.size(), 3u);
    for (const auto& r : none) EXPECT_FALSE(r.restored);
    EXPECT_EQ(none[1].window, own);
    EXPECT_TRUE(wa->isMinimized() && wb->isMinimized());

    auto both = desk.restoreFromDock({{wa, a.number(), {100, 100}, a.pid()}, {wb, b.number(), {300, 300}, b.pid()}});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(both[0].restored && both[1].restored);
    EXPECT_EQ(both[0].window->number(), a.number());
    EXPECT_FALSE(wa->isMinimized() || wb->isMinimized());
}

TEST(ShadeDeskOfMinimizedWindows, aWindowComesOutOfTheDockAlreadyAtItsTarget) {
    Xterm x("dock-target", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    auto w = std::make_shared<LiveShadeWindow>(liveOf(x));
    ASSERT_TRUE(w->setMinimized(true));
    ASSERT_TRUE(runUntil([&] { return w->isMinimized(); }));

    // Nothing but the way out of the Dock moves it.
    auto out = LiveShadeDesk().restoreFromDock({{w, x.number(), {420, 260}, x.pid()}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out.front().restored);
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(runUntil([&] { return listedAt(x.number()) == Point{420, 260}; }))
        << ::testing::PrintToString(listedAt(x.number()));
}

TEST(ShadeDeskOfRunningApps, namesLaunchesAndTellsARunningAppFromALaterOne) {
    test::TemporaryFolder folder{"desk-apps"};
    const std::string id = "com.quembly.test.desk." + std::to_string(::getpid());
    const std::string exe = test::TemporaryBundle::make(folder.path(), "Sleeper", "Sleeper", "/bin/sleep",
                                                  {{"CFBundleIdentifier", Plist(id)}, {"CFBundleExecutable", Plist("Sleeper")},
                                                   {"CFBundleName", Plist("Long Sleeper")}});
    auto launched = Processes::launchDetached(exe, {"60"});
    ASSERT_TRUE(std::holds_alternative<pid_t>(launched));
    const pid_t pid = std::get<pid_t>(launched);
    const LiveShadeDesk desk;

    ASSERT_TRUE(runUntil([&] { return desk.launches(id).size() == 1; }));
    const auto launch = desk.launches(id).front();
    EXPECT_EQ(launch.pid, pid);
    ASSERT_TRUE(launch.launchTime);
    EXPECT_TRUE(desk.isRunning(pid, std::nullopt));
    EXPECT_TRUE(desk.isRunning(pid, *launch.launchTime + 0.5));
    EXPECT_FALSE(desk.isRunning(pid, *launch.launchTime + 5)) << "a later process under the same pid";

    auto app = Processes::runningApp(pid);
    ASSERT_TRUE(app);
    EXPECT_EQ(desk.facts(*app), (ShadeDesk::AppFacts{"Long Sleeper", launch.launchTime, id}));

    ASSERT_TRUE(Processes::signal(app->identity, SIGTERM));
    EXPECT_TRUE(runUntil([&] { return !desk.isRunning(pid, std::nullopt); }));
    EXPECT_TRUE(desk.launches(id).empty());
}

TEST(ShadeDeskOfRunningApps, listsAnAppsWindowsAndKnowsWhatTheWindowServerHas) {
    Xterm x("desk-windows", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    const LiveShadeDesk desk;
    auto windows = desk.windows(x.pid());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front()->number(), x.number());
    EXPECT_TRUE(desk.windowServerHas(x.number()));
    EXPECT_TRUE(desk.windows(999999).empty());
    auto facts = desk.facts(*Processes::runningApp(x.pid()));
    EXPECT_EQ(facts.name, "xterm");
    EXPECT_FALSE(facts.bundleID);
}

TEST_F(OwnWindows, areReadMovedMinimizedAndRestoredOnTheMainThread) {
    QWidget mine;
    mine.setWindowTitle("own-moves");
    shown(mine, QRect(400, 300, 300, 200));
    const OwnShadeWindow own(&mine);
    const auto displays = Screens::displayBounds();
    EXPECT_EQ(own.number(), static_cast<std::uint32_t>(mine.winId()));
    EXPECT_EQ(own.pid(), ::getpid());
    EXPECT_EQ(own.title(), "own-moves");
    EXPECT_TRUE(own.canMove());
    EXPECT_TRUE(own.isStandardWindow());
    EXPECT_FALSE(own.isFullScreen());
    EXPECT_TRUE(own.isSame(OwnShadeWindow(&mine)));

    ASSERT_TRUE(own.moveChecked({250, 150}, {}, displays));
    EXPECT_EQ(own.position(), (Point{250, 150}));
    EXPECT_TRUE(runUntil([&] { return mine.frameGeometry().topLeft() == QPoint(250, 150); }, 10))
        << "the toolkit learns where its window went";

    ASSERT_TRUE(own.setMinimized(true));
    EXPECT_TRUE(own.isMinimized());
    EXPECT_TRUE(own.bringBack({300, 200}, {}, displays));
    EXPECT_FALSE(own.isMinimized());
    EXPECT_EQ(own.position(), (Point{300, 200}));

    mine.hide();
    EXPECT_EQ(own.readPosition(), (ShadeWindow::Reading{std::nullopt, true})) << "hidden: gone";
}

TEST_F(OwnWindows, aCallerElsewhereGetsTheAnswerWhileTheMainThreadIsFree) {
    QWidget mine;
    mine.setWindowTitle("own-free");
    shown(mine, QRect(400, 300, 300, 200));
    const OwnShadeWindow own(&mine);
    SerialQueue read("own-read");
    std::atomic<bool> done{false};
    std::optional<std::string> title;
    bool moved = false;
    read.async([&] {
        title = own.title();
        moved = own.moveChecked({200, 100}, {}, Screens::displayBounds());
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done.load(); }, 20));
    EXPECT_EQ(title, "own-free");
    EXPECT_TRUE(moved);
    EXPECT_EQ(own.position(), (Point{200, 100}));
}

TEST_F(OwnWindows, aCallerElsewhereGetsTheFallbackAfterASecondWhileTheMainThreadIsBlockedAndTheBodyNeverRunsLate) {
    QWidget mine;
    mine.setWindowTitle("own-blocked");
    shown(mine, QRect(400, 300, 300, 200));
    const OwnShadeWindow own(&mine);
    const Point before = *own.position();
    SerialQueue read("own-read");
    std::atomic<bool> done{false};
    std::atomic<int> bodies{0};
    bool moved = true;
    bool answered = true;
    double waited = 0;
    read.async([&] {
        const auto start = std::chrono::steady_clock::now();
        moved = own.moveChecked({100, 80}, {}, Screens::displayBounds());
        answered = OwnShadeWindow::onMain<bool>(false, [&] {
            ++bodies;
            return true;
        });
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        done = true;
    });
    // The main thread is busy: it runs no queued work until both callers have given up.
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(moved);
    EXPECT_FALSE(answered);
    EXPECT_GE(waited, 1.9) << "a second for each";

    test::runFor(1.0);
    EXPECT_EQ(bodies.load(), 0) << "what was given up never runs";
    EXPECT_EQ(own.position(), before) << "a move answered as failed never happens afterwards";
}

TEST_F(OwnWindows, findTakesOnlyAVisibleTitledOrdinaryWindowThatIsNoStrip) {
    QWidget plain;
    QWidget strip;
    strip.setWindowRole(QString::fromUtf8(Suite::stripWindowIdentifier.data()));
    QWidget hidden;
    QWidget bare(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QWidget floating(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    int y = 50;
    for (QWidget* w : {&plain, &strip, &bare, &floating}) {
        w->setWindowTitle("find");
        shown(*w, QRect(100, y, 200, 80));
        y += 150;
    }
    hidden.setWindowTitle("find");
    (void)hidden.winId();

    auto found = OwnShadeWindow::find(static_cast<std::uint32_t>(plain.winId()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->window(), &plain);
    for (QWidget* w : {&strip, &hidden, &bare, &floating})
        EXPECT_FALSE(OwnShadeWindow::find(static_cast<std::uint32_t>(w->winId()))) << w->windowFlags();
    EXPECT_FALSE(OwnShadeWindow::find(1));
}

}  // namespace
}  // namespace ulv
