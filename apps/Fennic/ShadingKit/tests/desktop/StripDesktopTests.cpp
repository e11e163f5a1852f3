// Strips on a real desktop beside real xterms: where they stand, how they are tinted (the pixels on
// screen compared), what the window manager is told of them, and that a click leaves the focus where
// it was while a drag on the bar moves the strip.
#include "ShadingKit/Strip/StripPanel.h"
#include "ShadingKit/Tint/TitleBarColour.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/Screens.h"
#include "OnTheDesktop.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

namespace ulv {
namespace {

using namespace desktop;
using test::runFor;
using test::runUntil;
using test::Xterm;
using test::XTools::activeWindow;
using test::XTools::drag;

struct Shown {
    Xterm xterm;
    Point corner;
    std::unique_ptr<StripPanel> strip;

    Shown(const std::string& title, const std::string& geometry, const std::string& background = "white")
        : xterm(title, geometry, "xterm", {"-bg", background}) {
        if (!xterm.opened()) return;
        auto element = AXWindows::element(xterm.number(), xterm.pid(), 2.0f);
        if (!element) return;
        corner = AXWindows::position(*element).value_or(Point{});
        auto size = AXWindows::size(*element).value_or(Size{});
        strip = std::make_unique<StripPanel>(title, corner.x, corner.y, size.width);
    }
    bool ready() const { return strip != nullptr; }
    bool mapped() const {
        auto n = strip->number();
        if (!n) return false;
        auto w = WindowList::window(*n);
        return w && w->isOnScreen;
    }
};

TEST(StripOnTheDesktop, standsAtTheWindowsCornerAsAManagedStripAboveOrdinaryWindowsAndOutOfTaskbars) {
    Shown s("corner", "80x24+300+200");
    ASSERT_TRUE(s.ready());
    s.strip->orderFront();
    ASSERT_TRUE(runUntil([&] { return s.mapped(); }));
    const std::uint32_t number = *s.strip->number();
    ASSERT_TRUE(runUntil([&] {
        auto f = listedFrame(number);
        return f && f->origin == s.corner;
    })) << "the strip stands at " << ::testing::PrintToString(listedFrame(number)) << ", the window's corner is "
        << ::testing::PrintToString(s.corner);
    EXPECT_EQ(s.strip->frame().origin, s.corner);

    auto listed = WindowList::window(number);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->pid, ::getpid()) << "the wheel finds strips by the app's pid";
    EXPECT_EQ(roleOf(number), Suite::stripWindowIdentifier);
    auto x = X11::Connection::shared();
    // The window manager takes the states in after it maps the window: wait for them, not only the map.
    const auto hasState = [&](X11::Atom atom) {
        const auto states = statesOf(number);
        return std::find(states.begin(), states.end(), x->atom(atom)) != states.end();
    };
    for (auto atom : {X11::Atom::_NET_WM_STATE_ABOVE, X11::Atom::_NET_WM_STATE_SKIP_TASKBAR,
                      X11::Atom::_NET_WM_STATE_SKIP_PAGER})
        EXPECT_TRUE(runUntil([&] { return hasState(atom); })) << X11::nameOf(atom);

    // Shown again after being ordered out, it is still kept out of taskbars.
    s.strip->orderOut();
    ASSERT_TRUE(runUntil([&] { return !s.mapped() && withdrawn(number); }));
    s.strip->orderFront();
    ASSERT_TRUE(runUntil([&] { return s.mapped(); }));
    EXPECT_TRUE(runUntil([&] { return hasState(X11::Atom::_NET_WM_STATE_SKIP_TASKBAR); }));
}

TEST(StripOnTheDesktop, ofAWindowRunningPastItsScreensRightEdgeEndsThereButIsNeverNarrowerThanItsNarrowest) {
    const auto displays = Screens::displayBounds();
    ASSERT_FALSE(displays.empty());
    const Rect screen = displays.front();
    struct Case {
        double fromRight;  // where the window starts, left of the screen's right edge
        double expected;
    };
    for (Case c : {Case{400, 400}, Case{100, StripPanel::narrowest}}) {
        StripPanel strip("past the edge", screen.maxX() - c.fromRight, screen.minY() + 100, 900);
        EXPECT_EQ(strip.frame().width(), c.expected) << c.fromRight;
        EXPECT_EQ(strip.frame().origin, (Point{screen.maxX() - c.fromRight, screen.minY() + 100}));
    }
}

TEST(StripOnTheDesktop, isTintedLikeTheTitleBandOfItsWindowOnScreen) {
    Shown s("tint", "80x24+200+150", "black");
    ASSERT_TRUE(s.ready());
    auto x = X11::Connection::shared();
    auto facts = WindowReader::facts(*x, {s.xterm.number()}, X11::Deadline::after(1));
    ASSERT_TRUE(!facts.empty() && facts.front());
    const int top = static_cast<int>(facts.front()->extents.top);
    ASSERT_GT(top, 6) << "the window manager gives the xterm a title bar";
    // The bar as a person sees it on the screen, reduced as the strip's colour is.
    const auto shownBar = barOnScreen(s.xterm.number());
    ASSERT_TRUE(shownBar) << "the screen never showed the window's bar";
    const std::array<int, 3> band = *shownBar;

    auto captured = TitleBarColour::capture(s.xterm.number());
    ASSERT_TRUE(std::holds_alternative<std::optional<QColor>>(captured)) << std::get<std::string>(captured);
    auto colour = std::get<std::optional<QColor>>(captured);
    ASSERT_TRUE(colour);
    EXPECT_TRUE(near({colour->red(), colour->green(), colour->blue()}, band))
        << "read " << show({colour->red(), colour->green(), colour->blue()}) << ", on screen " << show(band);

    s.strip->tint(*colour);
    s.strip->orderFront();
    ASSERT_TRUE(runUntil([&] { return s.mapped(); }));
    const std::uint32_t number = *s.strip->number();
    std::array<int, 3> painted{};
    // Between the chevron and the title's first letters the strip shows its tint alone.
    ASSERT_TRUE(runUntil([&] {
        painted = commonest(onScreen(number, Capture::Area{96, 1, 20, static_cast<int>(StripPanel::height()) - 2}));
        return near(painted, band);
    })) << "the strip shows " << show(painted) << ", the window's bar " << show(band);
}

TEST(StripOnTheDesktop, aClickLeavesTheActiveWindowAndADragOnTheBarMovesTheStrip) {
    Shown s("click", "80x24+400+300");
    ASSERT_TRUE(s.ready());
    int presses = 0;
    std::vector<StripPanel::Button> buttons;
    s.strip->onPressed = [&] { ++presses; };
    s.strip->onButton = [&](StripPanel::Button b) { buttons.push_back(b); };
    s.strip->orderFront();
    ASSERT_TRUE(runUntil([&] { return s.mapped(); }));
    const std::uint32_t number = *s.strip->number();
    ASSERT_TRUE(test::XTools::activate(s.xterm.number()));
    ASSERT_TRUE(runUntil([&] { return activeWindow() == s.xterm.number(); }));

    const Rect before = *listedFrame(number);
    const int barX = static_cast<int>(before.minX() + 120), barY = static_cast<int>(before.minY() + before.height() / 2);
    ASSERT_TRUE(test::XTools::clickAt(barX, barY));
    ASSERT_TRUE(runUntil([&] { return presses == 1; }));
    runFor(0.3);
    EXPECT_EQ(activeWindow(), s.xterm.number()) << "the strip never takes the focus";

    // The chevron rolls the window down: the strip tells its owner.
    const Rect chevron = s.strip->buttonFrames()[3];
    ASSERT_TRUE(test::XTools::clickAt(static_cast<int>(before.minX() + chevron.origin.x + 11),
                                      static_cast<int>(before.minY() + chevron.origin.y + 10)));
    ASSERT_TRUE(runUntil([&] { return !buttons.empty(); }));
    EXPECT_EQ(buttons, (std::vector<StripPanel::Button>{StripPanel::Button::expand}));
    EXPECT_EQ(activeWindow(), s.xterm.number());

    ASSERT_TRUE(drag(barX, barY, 150, 100));
    ASSERT_TRUE(runUntil([&] {
        auto f = listedFrame(number);
        return f && std::abs(f->minX() - (before.minX() + 150)) <= 2 && std::abs(f->minY() - (before.minY() + 100)) <= 2;
    })) << "the strip is at " << ::testing::PrintToString(listedFrame(number));
    EXPECT_TRUE(runUntil([&] { return std::abs(s.strip->frame().minX() - (before.minX() + 150)) <= 2; }))
        << "the strip knows where it was moved";
}

TEST(StripOnTheDesktop, afterTheDisplaysChangeAStripOffEveryScreenComesBackUnlessABoardHoldsItsWindow) {
    const Rect screen = Screens::usableArea(Screens::screens().front());
    struct Case {
        const char* what;
        Point at;
        bool held;
        bool moves;
    };
    const Case cases[] = {
        {"off the right edge", {screen.maxX() - 20, 300}, false, true},
        {"above the top", {300, screen.minY() - 15}, false, true},
        {"off the screen, but a board holds its window", {screen.maxX() - 20, 300}, true, false},
        {"on the screen", {300, 300}, false, false},
    };
    for (const Case& c : cases) {
        StripPanel strip("after displays", 300, 300, 400);
        strip.move(static_cast<int>(c.at.x), static_cast<int>(c.at.y));
        strip.keepOnAScreen(c.held);
        const Rect now = strip.frame();
        if (!c.moves) {
            EXPECT_EQ(now.origin, c.at) << c.what;
            continue;
        }
        EXPECT_GE(now.minX(), screen.minX()) << c.what;
        EXPECT_LE(now.maxX(), screen.maxX()) << c.what;
        EXPECT_GE(now.minY(), screen.minY()) << c.what;
        EXPECT_LE(now.maxY(), screen.maxY()) << c.what;
        EXPECT_EQ(now.width(), 400) << c.what;
    }
}

}  // namespace
}  // namespace ulv
