// The window finder, target windows, settings windows and the outline on a real desktop, over
// real xterms and the test's own windows: the window at a point follows the rule, this app's
// overlays and its outline let the search and clicks through, and gestures act on what is found.
#include "WindowSharedKit/Finder/WindowFinder.h"
#include "WindowSharedKit/Outline/OutlineView.h"
#include "WindowSharedKit/Outline/WindowOutline.h"
#include "WindowSharedKit/Overlay/Overlay.h"
#include "WindowSharedKit/Target/GestureTarget.h"
#include "WindowSharedKit/Target/SettingsWindows.h"

#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupport/ListedWindows.h"
#include "TestSupport/SuiteTurn.h"
#include "CommonKit/Desktop/WindowList.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupportKit/FrameSize.h"
#include "TestSupportKit/Xterm.h"
#include "TestSupportKit/XTools.h"
#include "Platform/Desktop/WindowServer.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TemporaryFolder.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace ulv {
namespace {

using test::runUntil;
using test::listed;
using test::Xterm;
using test::XTools::activeWindow;

Size frameOf(const Xterm& x) { return test::frameSizeOf(x.number()); }

bool isListed(std::uint32_t number) { return listed(WindowFinder::listed(), number).has_value(); }

// The finder's answer at a point, as a window number (0 for none).
std::uint32_t foundAt(Point p, const std::function<QWidget*(std::uint32_t)>& ownMovable = nullptr) {
    auto t = WindowFinder::window(p, ownMovable);
    return t ? t->number : 0;
}

void setProperty(std::uint32_t window, const std::string& name, const std::string& format, const std::string& value) {
    ASSERT_TRUE(test::XTools::setProperty(window, name, format, value));
}

class Finder : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
    // Shows one of the test's own windows and waits until the list has it.
    static void shown(QWidget& w, QRect where) {
        w.setGeometry(where);
        w.show();
        ASSERT_TRUE(runUntil([&] { return isListed(static_cast<std::uint32_t>(w.winId())); }, 20));
    }
};

TEST_F(Finder, findsTheFrontWindowAtAPointThroughThisAppsOverlaysButNotThroughItsOtherPopUps) {
    Xterm back("finder-back", "80x24+100+100");
    Xterm front("finder-front", "80x24+300+200");
    ASSERT_TRUE(back.opened() && front.opened());
    ASSERT_TRUE(runUntil([&] { return foundAt({400, 300}) == front.number(); }));
    EXPECT_EQ(foundAt({150, 150}), back.number());
    EXPECT_EQ(foundAt({1800, 1000}), 0u) << "the bare desktop";

    std::unique_ptr<QWidget> overlay(Overlay::panel(Size{200, 200}, 25));
    overlay->setStyleSheet("background: magenta");
    overlay->setAttribute(Qt::WA_TranslucentBackground, false);
    shown(*overlay, QRect(350, 250, 200, 200));
    const auto overlayNumber = static_cast<std::uint32_t>(overlay->winId());
    EXPECT_TRUE(Overlay::isOverlay(overlayNumber));
    EXPECT_EQ(listed(WindowFinder::listed(), overlayNumber)->pid, ::getpid());
    EXPECT_EQ(WindowFinder::hitAt({400, 300}), front.number()) << "a click there reaches the window below";
    EXPECT_EQ(foundAt({400, 300}), front.number());

    // A window of this app outside the window manager's care, but no registered overlay: it takes
    // clicks, and stands on a blocking layer.
    QWidget popUp(nullptr, Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    shown(popUp, QRect(120, 120, 100, 60));
    EXPECT_EQ(WindowFinder::hitAt({150, 150}), static_cast<std::uint32_t>(popUp.winId()));
    EXPECT_EQ(foundAt({150, 150}), 0u);
}

TEST_F(Finder, aDockOverAWindowFindsNothingAndTinyWindowsAreLookedThrough) {
    Xterm base("finder-base", "120x40+100+100");
    Xterm dock("finder-dock", "30x4+200+200");
    Xterm tiny("finder-tiny", "1x1+500+400");
    ASSERT_TRUE(base.opened() && dock.opened() && tiny.opened());
    setProperty(dock.number(), "_NET_WM_WINDOW_TYPE", "32a", "_NET_WM_WINDOW_TYPE_DOCK");
    ASSERT_TRUE(runUntil([&] {
        auto d = listed(WindowFinder::listed(), dock.number());
        return d && d->layer == 20;
    }));
    const Rect dockBounds = listed(WindowFinder::listed(), dock.number())->bounds;
    const Point onDock{dockBounds.minX() + 10, dockBounds.minY() + 10};
    ASSERT_TRUE(listed(WindowFinder::listed(), base.number())->bounds.contains(onDock));
    EXPECT_EQ(foundAt(onDock), 0u) << "the dock blocks the window below";

    const Rect tinyBounds = listed(WindowFinder::listed(), tiny.number())->bounds;
    ASSERT_LT(tinyBounds.width(), 40) << "xterm's smallest window";
    const Point onTiny{tinyBounds.minX() + tinyBounds.width() / 2, tinyBounds.minY() + tinyBounds.height() / 2};
    EXPECT_EQ(WindowFinder::hitAt(onTiny), tiny.number());
    EXPECT_EQ(foundAt(onTiny), base.number()) << "too small to ask about: the window below is found";
}

TEST_F(Finder, lookupsByPointAndByNumber) {
    Xterm x("finder-lookups", "80x24+200+150");
    ASSERT_TRUE(x.opened());
    ASSERT_TRUE(runUntil([&] { return WindowFinder::hitAt({300, 250}) == x.number(); }));
    EXPECT_EQ(WindowFinder::frontmostListed({300, 250})->number, x.number());
    EXPECT_FALSE(WindowFinder::frontmostListed({1800, 1000}));
    EXPECT_FALSE(WindowFinder::hitAt({1800, 1000}));
    EXPECT_EQ(WindowFinder::bounds(x.number()), Rect(Point{200, 150}, frameOf(x)));

    auto t = WindowFinder::window(x.number(), x.pid());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->number, x.number());
    EXPECT_EQ(t->pid, x.pid());
    EXPECT_FALSE(t->isOwn());
    EXPECT_FALSE(WindowFinder::window(x.number() + 1, x.pid()));
    EXPECT_FALSE(WindowFinder::window(x.number(), ::getpid())) << "never this process by accessibility";
}

TEST_F(Finder, anotherAppsWindowIsReadMovedSizedAndRaised) {
    Xterm back("target-back", "80x24+100+100");
    Xterm front("target-front", "80x24+150+150");
    ASSERT_TRUE(back.opened() && front.opened());
    ASSERT_TRUE(runUntil([&] { return foundAt({120, 120}) == back.number(); }));
    GestureTarget target;
    auto t = target.claim("drag", {120, 120});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->number, back.number());
    EXPECT_EQ(target.claim("outline", {700, 500})->number, back.number()) << "held: the same window anywhere";
    const Size frame = frameOf(back);
    EXPECT_EQ(t->frame(), Rect(Point{100, 100}, frame));
    EXPECT_FALSE(t->isShadedStrip());
    EXPECT_FALSE(t->hasFixedSize());
    EXPECT_FALSE(t->isFullScreen());

    ASSERT_TRUE(t->setOrigin({400, 300}));
    EXPECT_EQ(t->origin(), (Point{400, 300}));
    // Ten columns and two rows more: a size the terminal takes as it is.
    ASSERT_TRUE(t->setSize({frame.width + 60, frame.height + 26}));
    EXPECT_EQ(t->size(), (Size{frame.width + 60, frame.height + 26}));

    t->raise();
    EXPECT_TRUE(runUntil([&] { return activeWindow() == back.number(); }));
    EXPECT_EQ(WindowFinder::frontmostListed({450, 350})->number, back.number());

    target.withdraw(back.number());
    EXPECT_FALSE(target.claims.window);
}

TEST_F(Finder, thisAppsOwnWindowIsFoundOnlyWhenGesturesMayMoveItAndIsMovedButNeverSized) {
    QWidget mine;
    mine.setWindowTitle("own-window");
    shown(mine, QRect(600, 300, 300, 200));
    const auto number = static_cast<std::uint32_t>(mine.winId());
    const Point inside{700, 380};
    ASSERT_TRUE(runUntil([&] { return WindowFinder::hitAt(inside) == number; }));
    EXPECT_EQ(foundAt(inside), 0u) << "an own window gestures may not move finds nothing";

    const auto movable = [&](std::uint32_t n) -> QWidget* { return n == number ? &mine : nullptr; };
    auto t = WindowFinder::window(inside, movable);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isOwn());
    EXPECT_EQ(t->number, number);
    EXPECT_EQ(t->pid, ::getpid());
    EXPECT_TRUE(t->isShadedStrip());
    EXPECT_TRUE(t->hasFixedSize());
    EXPECT_FALSE(t->setSize({500, 500}));
    ASSERT_TRUE(runUntil([&] { return t->frame() && t->frame()->width() > 300; }, 10)) << "the frame includes the title bar";
    ASSERT_TRUE(t->setOrigin({200, 150}));
    EXPECT_TRUE(runUntil([&] { return WindowFinder::bounds(number) && WindowFinder::bounds(number)->origin == Point{200, 150}; }, 10))
        << "the window manager put the frame there";
    EXPECT_TRUE(runUntil([&] { return t->origin() == Point{200, 150}; }, 10));
}

// A bundle of the suite around a copy of xterm, so that a real window belongs to a suite app.
class SuiteWindows : public Finder {
protected:
    std::string bundled(const std::string& display, const std::string& codeName, const std::string& identifier) {
        return test::TemporaryBundle::make(folder_.path(), display, codeName, "/usr/bin/xterm",
                                     {{"CFBundleIdentifier", Plist(identifier)}, {"CFBundleExecutable", Plist(codeName)}});
    }
    static void role(const Xterm& x, const std::string& identifier) {
        setProperty(x.number(), "WM_WINDOW_ROLE", "8s", identifier);
        ASSERT_TRUE(runUntil([&] {
            return AXRead::string(AXUIElement::window(x.pid(), x.number()), "AXIdentifier") == identifier;
        }));
    }
    // The xterms run as the hub and Dulmere, under their own identifiers.
    test::SuiteTurn turn_;
    test::TemporaryFolder folder_{"suite-windows"};
};

TEST_F(SuiteWindows, areToldByTheirAppsBundleAndTheirRole) {
    Xterm hub("hub-window", "80x24+100+100", bundled("Ulvastra", "Marrowick", "com.quembly.marrowick.dev"));
    Xterm shading("shading-window", "80x24+300+300", bundled("Dulmere", "Fennic", "com.quembly.fennic.dev"));
    ASSERT_TRUE(hub.opened() && shading.opened());
    const auto window = [](const Xterm& x) { return std::optional<AXUIElement>(AXUIElement::window(x.pid(), x.number())); };

    EXPECT_TRUE(SettingsWindows::isSettings(hub.pid(), window(hub))) << "any window of the hub";
    role(hub, "suite.tour.practice");
    EXPECT_FALSE(SettingsWindows::isSettings(hub.pid(), window(hub)));

    EXPECT_FALSE(SettingsWindows::isStrip(shading.pid(), window(shading)));
    role(shading, "suite.strip");
    EXPECT_TRUE(SettingsWindows::isStrip(shading.pid(), window(shading)));
    auto strip = WindowFinder::window(shading.number(), shading.pid());
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isShadedStrip());
    EXPECT_TRUE(strip->hasFixedSize());
    role(shading, "suite.settings");
    EXPECT_TRUE(SettingsWindows::isSettings(shading.pid(), window(shading)));
    EXPECT_FALSE(SettingsWindows::isStrip(shading.pid(), window(shading)));
}

TEST_F(SuiteWindows, aProgramThatIsNotItsBundlesExecutableDoesNotSpeakForTheApp) {
    const std::string own = bundled("Dulmere", "Fennic", "com.quembly.fennic.dev");
    const std::string stranger = std::filesystem::path(own).parent_path() / "Stranger";
    std::filesystem::copy_file("/usr/bin/xterm", stranger);
    std::filesystem::permissions(stranger, std::filesystem::perms::owner_all);
    Xterm x("stranger-window", "80x24+100+100", stranger);
    ASSERT_TRUE(x.opened());
    role(x, "suite.strip");
    EXPECT_FALSE(SettingsWindows::isStrip(x.pid(), AXUIElement::window(x.pid(), x.number())));
}

class Outline : public Finder {
protected:
    void SetUp() override {
        Finder::SetUp();
        made_ = std::make_unique<WindowOutline>();
    }
    void TearDown() override { made_.reset(); }

    QRect panelFrame() const { return outline().panel() ? outline().panel()->geometry() : QRect(); }
    bool panelShows() const { return outline().panel() && outline().panel()->isVisible(); }
    WindowOutline& outline() const { return *made_; }

private:
    std::unique_ptr<WindowOutline> made_;
};

TEST_F(Outline, showsAroundTheWindowLetsClicksThroughAndIsNeverFoundAsAWindow) {
    Xterm beneath("outline-beneath", "80x24+250+250");
    Xterm outlined("outline-target", "80x24+300+300");
    ASSERT_TRUE(beneath.opened() && outlined.opened());
    const Rect frame(Point{300, 300}, frameOf(outlined));
    ASSERT_TRUE(runUntil([&] { return WindowFinder::bounds(outlined.number()) == frame; }));

    outline().show("hover", frame, QColor(Qt::red), OutlineReason::marking);
    ASSERT_TRUE(outline().panel());
    EXPECT_EQ(panelFrame(), QRect(297, 297, int(frame.width()) + 6, int(frame.height()) + 6))
        << "3 points of margin all round";
    const auto number = static_cast<std::uint32_t>(outline().panel()->winId());
    EXPECT_TRUE(Overlay::isOverlay(number));
    ASSERT_TRUE(runUntil([&] { return isListed(number); }, 10));
    EXPECT_EQ(outline().view().colour, QColor(Qt::red));
    EXPECT_TRUE(outline().panel()->mask().contains(QPoint(1, 100))) << "the ring";
    EXPECT_FALSE(outline().panel()->mask().contains(QPoint(100, 100))) << "not its middle";

    // A point on the ring, just left of the outlined window, over the window beneath.
    const Point onRing{298, 450};
    EXPECT_EQ(WindowFinder::hitAt(onRing), beneath.number());
    EXPECT_EQ(foundAt(onRing), beneath.number());
    ASSERT_TRUE(runUntil([&] { return activeWindow() == outlined.number(); }));
    ASSERT_TRUE(test::XTools::clickAt(298, 450));
    EXPECT_TRUE(runUntil([&] { return activeWindow() == beneath.number(); })) << "the click reached the window beneath";

    outline().hide("hover");
    EXPECT_FALSE(panelShows());
    EXPECT_TRUE(runUntil([&] { return !isListed(number); }, 10));
}

TEST_F(Outline, showsTheWinningRequestAndGoesWhenNoneIsLeft) {
    const Rect first(100, 100, 300, 200);
    const Rect second(500, 400, 200, 100);
    outline().hide("nobody");
    EXPECT_FALSE(outline().panel()) << "nothing asked: nothing made";

    outline().show("hover", first, QColor(Qt::red), OutlineReason::marking);
    outline().show("drag", second, QColor(Qt::blue), OutlineReason::changing);
    EXPECT_EQ(panelFrame(), QRect(497, 397, 206, 106));
    EXPECT_EQ(outline().view().colour, QColor(Qt::blue));
    outline().hide("someone else");
    EXPECT_EQ(panelFrame(), QRect(497, 397, 206, 106));
    outline().hide("drag");
    EXPECT_EQ(panelFrame(), QRect(97, 97, 306, 206));
    EXPECT_EQ(outline().view().colour, QColor(Qt::red));
    EXPECT_TRUE(panelShows());
    outline().hide("hover");
    EXPECT_FALSE(panelShows());
    outline().show("hover", first, QColor(Qt::red), OutlineReason::marking);
    EXPECT_TRUE(panelShows()) << "the kept panel comes back";
}

// Counts the moves and resizes a widget goes through.
class Moves : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize) ++count;
        return false;
    }
};

TEST_F(Outline, theSameLookAgainLeavesThePanelAlone) {
    const Rect frame(200, 200, 300, 300);
    outline().show("hover", frame, QColor(Qt::green), OutlineReason::marking);
    ASSERT_TRUE(runUntil([&] { return isListed(static_cast<std::uint32_t>(outline().panel()->winId())); }, 10));
    test::runFor(0.3);
    Moves moves;
    outline().panel()->installEventFilter(&moves);
    outline().show("hover", frame, QColor(Qt::green), OutlineReason::marking);
    outline().show("drag", frame, QColor(Qt::green), OutlineReason::changing);
    test::runFor(0.3);
    EXPECT_EQ(moves.count, 0);
    outline().panel()->removeEventFilter(&moves);
}

}  // namespace
}  // namespace ulv
