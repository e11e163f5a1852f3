// The click path on a private desktop, driven through the test extension (xdotool): the tap takes a
// Shift-Control press, the gate holds what the press decided until its release, and the decision is
// the window whose title band was clicked. A real xterm writes down every left-button event it gets,
// so that what it never saw is known.
#include "ShadingKit/Click/UnderClick.h"

#include "ShadingCore/Click/ClickGate.h"
#include "ShadingCore/Click/ClickKind.h"
#include "ShadingCore/Click/TitleBar.h"

#include "FeaturesSharedKit/Input/TapThread.h"
#include "FeaturesSharedKit/Keys/KeyNames.h"

#include "CommonKit/Desktop/WindowList.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Desktop/WindowServer.h"
#include "Platform/X11/Deadline.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/Xterm.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/ClickRecordingXterm.h"
#include "TestSupport/TemporaryFolder.h"

#include "TestSupport/Xdotool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace ulv {
namespace {

using test::ClickRecordingXterm;
using test::runUntil;


std::string at(Point p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }

constexpr Qt::KeyboardModifiers shiftControl = Qt::ShiftModifier | Qt::ControlModifier;

// The window under a click and its title bar, as the engine's decision asks them on the tap's thread.
std::optional<AXUIElement> titleBarUnder(Point point) {
    for (const ListedWindow& w : WindowList::onScreen(false))
        if (w.layer == 0 && w.bounds.contains(point)) return UnderClick::titleBarWindow(w, point, ClickPlace::titleBar);
    return std::nullopt;
}

class TitleBarClicks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xterm.opened());
        listed = WindowList::window(xterm.number());
        ASSERT_TRUE(listed);
        frame = listed->bounds;
        // The title band reaches into the terminal where the window manager's title bar is shallower.
        const std::optional<double> top = WindowServer::frameTop(listed->number);
        ASSERT_TRUE(top);
        const double band = TitleBar::band(top);
        inBand = Point{frame.minX() + 150, frame.minY() + band - 2};
        belowBand = Point{frame.minX() + 150, frame.minY() + band + 40};
        // The terminal's top rows: in the band where the band reaches into the terminal, else just
        // below a title bar as deep as the band (xfwm4's).
        onTerminalTop = Point{inBand.x, frame.minY() + std::max(band - 2, *top + 2)};
    }

    // The click watcher's way with each event: the press sorted and decided, the gate holding the
    // decision until the release, which acts.
    void startTap(std::function<std::optional<AXUIElement>(Point)> decide) {
        ASSERT_TRUE(tap.start(shiftControl, [this, decide](const TapEvent& e) {
            switch (e.type) {
            case TapEvent::Type::leftDown: {
                const auto kind = clickKindOf(KeyNames::cgFlags(e.held), KeyNames::cgFlags(shiftControl), e.clickCount);
                auto outcome = gate.pressed(kind, e.number, [&] { return decide(e.location); });
                return outcome.kind == ClickGateOutcomeKind::swallow ? TapVerdict::swallow : TapVerdict::pass;
            }
            case TapEvent::Type::leftDragged:
                return gate.dragged().kind == ClickGateOutcomeKind::swallow ? TapVerdict::swallow : TapVerdict::pass;
            case TapEvent::Type::leftUp: {
                auto outcome = gate.released(e.number);
                if (outcome.kind == ClickGateOutcomeKind::act) {
                    std::lock_guard<std::mutex> guard(lock);
                    acted.push_back(*outcome.action);
                }
                return TapVerdict::swallow;
            }
            case TapEvent::Type::disabledByTimeout:
                forgot = gate.forget();
                return TapVerdict::pass;
            }
            return TapVerdict::pass;
        }));
    }

    std::vector<AXUIElement> actions() {
        std::lock_guard<std::mutex> guard(lock);
        return acted;
    }

    test::TemporaryFolder folder;
    ClickRecordingXterm xterm{folder.path()};
    std::optional<ListedWindow> listed;
    Rect frame;
    Point inBand, belowBand, onTerminalTop;
    TapThread tap{"Shading click watcher"};
    ClickGate<AXUIElement> gate;  // the tap thread's own
    std::mutex lock;
    std::vector<AXUIElement> acted;
    std::atomic<bool> forgot = false;
};

TEST_F(TitleBarClicks, ATriggerClickInTheTitleBandNeverReachesTheWindowAndActsAtTheRelease) {
    startTap(titleBarUnder);
    xdotool("mousemove " + at(inBand) + " keydown shift+ctrl mousedown 1");
    xdotool("mousemove_relative 20 5 mousemove_relative 20 5");
    // Held: nothing done yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(actions().empty());
    xdotool("mouseup 1");
    xdotool("keyup shift+ctrl");
    ASSERT_TRUE(runUntil([&] { return !actions().empty(); }));
    EXPECT_EQ(actions(), std::vector<AXUIElement>{AXUIElement::window(listed->pid, listed->number)});

    xdotool("mousemove " + at(belowBand) + " click 1");
    ASSERT_TRUE(runUntil([&] { return !xterm.seen().empty(); }));
    EXPECT_EQ(xterm.seen(), "pr") << "it saw only the plain click after: no press, drag or release of the trigger";
    EXPECT_EQ(frame.origin, WindowList::window(listed->number)->bounds.origin) << "the drag moved nothing";
}

TEST_F(TitleBarClicks, APlainClickAndATriggerClickOutsideTheBandReachTheWindowUnchanged) {
    startTap(titleBarUnder);
    xdotool("mousemove " + at(onTerminalTop) + " click 1");
    ASSERT_TRUE(runUntil([&] { return xterm.seen() == "pr"; })) << xterm.seen();
    // The keys stay down until the window has had the whole click: the server gives a press it holds
    // for the tap's decision the modifiers of the moment it passes it on, not of the moment it was made.
    xdotool("mousemove " + at(belowBand) + " keydown shift+ctrl mousedown 1");
    ASSERT_TRUE(runUntil([&] { return xterm.seen().size() >= 3; })) << xterm.seen();
    xdotool("mouseup 1");
    ASSERT_TRUE(runUntil([&] { return xterm.seen().size() >= 4; })) << xterm.seen();
    xdotool("keyup shift+ctrl");
    EXPECT_EQ(xterm.seen(), "prPR");
    EXPECT_TRUE(actions().empty());
}

TEST_F(TitleBarClicks, ASlowDecisionStillLetsThePressGoOnWithinTheDeadlineAndIsForgotten) {
    std::atomic<bool> sawPressWhileDeciding = false;
    startTap([&](Point p) {
        // Far past the deadline: meanwhile the press must have gone on to the window.
        sawPressWhileDeciding = runUntil([&] { return !xterm.seen().empty(); }, 3);
        return UnderClick::titleBarWindow(*listed, p, ClickPlace::anywhere);
    });
    // Anywhere in the window counts, so that the press the decision is late for goes on to the
    // terminal whatever the depth of the window manager's title bar.
    xdotool("mousemove " + at(belowBand) + " keydown shift+ctrl mousedown 1");
    ASSERT_TRUE(runUntil([&] { return forgot.load(); }));
    EXPECT_TRUE(sawPressWhileDeciding);
    xdotool("mouseup 1");
    xdotool("keyup shift+ctrl");
    ASSERT_TRUE(runUntil([&] { return xterm.seen().size() >= 2; })) << xterm.seen();
    EXPECT_TRUE(actions().empty()) << "a forgotten press acts at no release";
}

TEST(TitleBarWindow, IsTheListedWindowOnlyInItsBandAndNotOnTheWindowManagersButtons) {
    test::TemporaryFolder folder;
    ClickRecordingXterm xterm(folder.path());
    ASSERT_TRUE(xterm.opened());
    const auto found = WindowList::window(xterm.number());
    ASSERT_TRUE(found);
    const ListedWindow& w = *found;
    const Rect frame = w.bounds;
    const double top = *WindowServer::frameTop(w.number);
    const double band = TitleBar::band(top);
    const AXUIElement element = AXUIElement::window(w.pid, w.number);
    struct Case {
        const char* what;
        Point at;
        ClickPlace place;
        bool found;
    };
    for (const Case& c : {
             Case{"the title's middle", {frame.minX() + 100, frame.minY() + top / 2}, ClickPlace::titleBar, true},
             Case{"the band's lower edge", {frame.minX() + 100, frame.minY() + band}, ClickPlace::titleBar, true},
             Case{"below the band", {frame.minX() + 100, frame.minY() + band + 1}, ClickPlace::titleBar, false},
             Case{"the close button's end", {frame.maxX() - 5, frame.minY() + top / 2}, ClickPlace::titleBar, false},
             Case{"the buttons, anywhere", {frame.maxX() - 5, frame.minY() + top / 2}, ClickPlace::anywhere, true},
             Case{"deep inside, anywhere", {frame.minX() + 100, frame.minY() + 200}, ClickPlace::anywhere, true},
         })
        EXPECT_EQ(UnderClick::titleBarWindow(w, c.at, c.place), c.found ? std::optional(element) : std::nullopt) << c.what;

    ListedWindow moved = w;
    moved.bounds.origin.x += 10;  // the list is out of date
    EXPECT_EQ(UnderClick::titleBarWindow(moved, Point{moved.bounds.minX() + 100, moved.bounds.minY() + 5},
                                         ClickPlace::titleBar),
              std::nullopt);

    xdotool("windowactivate --sync " + std::to_string(w.number));
    const double wait = X11::defaultTimeout();
    EXPECT_FALSE(UnderClick::pressFocusedRollButton([](std::int32_t) { return true; }))
        << "an xterm is no window of an app that rolls itself";
    EXPECT_EQ(X11::defaultTimeout(), wait) << "asking the focused window shortens no other request's wait";

    ASSERT_EQ(AX::setAttributeValue(element, "AXFullScreen", AXObject(true)), AXError::success);
    ASSERT_TRUE(runUntil([&] {
        auto now = WindowList::window(w.number);
        return now && now->bounds.width() > frame.width() + 100;
    }));
    const ListedWindow full = *WindowList::window(w.number);
    EXPECT_EQ(UnderClick::titleBarWindow(full, Point{full.bounds.minX() + 100, full.bounds.minY() + 5}, ClickPlace::anywhere),
              std::nullopt)
        << "a full-screen window has no title bar to roll up to";
}

}  // namespace
}  // namespace ulv
