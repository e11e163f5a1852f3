// Accessibility windows of real xterms: found by pid and number, read, moved, sized, minimized,
// made full screen, raised and closed.
#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/EnhancedUI.h"
#include "CommonKit/Desktop/WindowList.h"
#include "Platform/Desktop/Accessibility.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupport/ListedWindows.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/Xterm.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <limits>
#include <thread>
#include <memory>
#include <unistd.h>

namespace ulv {
namespace {

using namespace test;

AXUIElement windowOf(const Xterm& x) {
    auto w = AXWindows::element(x.number(), x.pid(), 2.0f);
    EXPECT_TRUE(w) << x.title();
    return w.value_or(AXUIElement::window(x.pid(), x.number()));
}

TEST(AXWindowsOfXterms, areFoundByPidAndByWindowNumber) {
    Xterm a("find-a", "80x24+100+100");
    Xterm b("find-b", "80x24+400+400");
    ASSERT_TRUE(a.opened() && b.opened());

    auto windows = AXWindows::windows(a.pid());
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 1u);
    EXPECT_EQ(AXWindows::number(windows->front()), a.number());

    auto found = AXWindows::element(b.number(), b.pid());
    ASSERT_TRUE(found);
    EXPECT_EQ(AXWindows::number(*found), b.number());
    EXPECT_FALSE(AXWindows::element(b.number(), a.pid())) << "a window is found only under its own process";

    auto table = AXWindows::elements(WindowList::onScreen(false), 1.0f);
    ASSERT_TRUE(table.contains(a.number()) && table.contains(b.number()));
    EXPECT_EQ(AXWindows::number(table.at(a.number())), a.number());
    EXPECT_EQ(table.at(b.number()).messagingTimeout(), 1.0f);
}

TEST(AXWindowsOfThisProcess, areNeverAskedFor) {
    EXPECT_FALSE(AXWindows::windows(::getpid()));
    EXPECT_FALSE(AXWindows::element(1, ::getpid()));
}

TEST(AXWindowsOfXterms, readTitlePositionSizeAndStateAsTheWindowIs) {
    Xterm x("read-me", "80x24+120+140");
    ASSERT_TRUE(x.opened());
    const AXUIElement w = windowOf(x);
    EXPECT_EQ(AXRead::string(w, "AXTitle"), "read-me");
    EXPECT_EQ(AXWindows::position(w), (Point{120, 140}));
    EXPECT_EQ(AXWindows::size(w), (Size{486, 341}));
    EXPECT_FALSE(AXRead::boolean(w, "AXMinimized", true));
    EXPECT_FALSE(AXWindows::isFullScreen(w));
    EXPECT_TRUE(AXRead::isSettable(w, "AXPosition"));

    const auto values = AXRead::values(w, {"AXTitle", "AXNoSuchAttribute", "AXSize"});
    ASSERT_EQ(values.size(), 3u);
    ASSERT_TRUE(values[0] && values[0]->asText());
    EXPECT_EQ(*values[0]->asText(), "read-me");
    EXPECT_FALSE(values[1]);
    ASSERT_TRUE(values[2]);
    EXPECT_EQ(AXRead::size(*values[2]), (Size{486, 341}));
}

TEST(AXWindowsOfXterms, theIdentifierIsTheWindowRoleAndNoneWithout) {
    Xterm x("identified", "80x24+120+140");
    ASSERT_TRUE(x.opened());
    const AXUIElement w = windowOf(x);
    EXPECT_FALSE(AXRead::string(w, "AXIdentifier"));
    ASSERT_TRUE(test::XTools::setProperty(x.number(), "WM_WINDOW_ROLE", "8s", "suite.settings"));
    EXPECT_TRUE(runUntil([&] { return AXRead::string(w, "AXIdentifier") == "suite.settings"; }));
}

TEST(AXWindowsOfXterms, setPositionAndSizeMoveAndSizeTheWindow) {
    Xterm x("move-me", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    const AXUIElement w = windowOf(x);

    struct Move {
        Point to;
    };
    for (Move m : {Move{{300, 200}}, Move{{640, 480}}, Move{{20, 30}}}) {
        ASSERT_TRUE(AXWindows::setPosition(m.to, w));
        EXPECT_EQ(AXWindows::position(w), m.to);
        auto listedNow = WindowList::window(x.number());
        ASSERT_TRUE(listedNow);
        EXPECT_EQ(listedNow->bounds.origin, m.to);
    }
    // xterm sizes in whole characters (6 by 13 pixels): ten more columns and ten more rows.
    ASSERT_TRUE(AXWindows::setSize(Size{486 + 60, 341 + 130}, w));
    EXPECT_EQ(AXWindows::size(w), (Size{546, 471}));
    EXPECT_EQ(AXWindows::position(w), (Point{20, 30})) << "sizing keeps the top-left corner";

    ASSERT_TRUE(AXWindows::setPositionAtOnce(Point{200, 250}, w));
    EXPECT_EQ(AXWindows::position(w), (Point{200, 250}));
}

TEST(AXWindowsOfXterms, impossibleValuesAreNotWritten) {
    Xterm x("keep-me", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    const AXUIElement w = windowOf(x);
    EXPECT_FALSE(AXWindows::setPosition(Point{std::numeric_limits<double>::quiet_NaN(), 0}, w));
    EXPECT_FALSE(AXWindows::setSize(Size{2'000'000, 100}, w));
    EXPECT_EQ(AXWindows::position(w), (Point{100, 100}));
}

TEST(AXWindowsOfXterms, minimizedReadsTrueWhileMinimizedAndTheWindowLeavesTheScreen) {
    Xterm x("minimize-me", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    const AXUIElement w = windowOf(x);

    ASSERT_EQ(AX::setAttributeValue(w, "AXMinimized", AXObject(true)), AXError::success);
    EXPECT_TRUE(AXRead::boolean(w, "AXMinimized", false));
    auto off = listed(WindowList::all(), x.number());
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->isOnScreen);
    EXPECT_LT(placeOf(WindowList::onScreen(false), x.number()), 0);

    ASSERT_EQ(AX::setAttributeValue(w, "AXMinimized", AXObject(false)), AXError::success);
    EXPECT_FALSE(AXRead::boolean(w, "AXMinimized", true));
    EXPECT_TRUE(runUntil([&] { return placeOf(WindowList::onScreen(false), x.number()) >= 0; }));
}

TEST(AXWindowsOfXterms, minimizeButtonPressMinimizes) {
    Xterm x("button-minimize", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    auto button = AXRead::element(windowOf(x), "AXMinimizeButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(AXRead::string(*button, "AXSubrole"), "AXMinimizeButton");
    ASSERT_EQ(AX::performAction(*button, "AXPress"), AXError::success);
    EXPECT_TRUE(AXRead::boolean(windowOf(x), "AXMinimized", false));
}

TEST(AXWindowsOfXterms, fullScreenReadsTrueAndTheWindowCoversTheDisplay) {
    Xterm x("full-screen", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    const AXUIElement w = windowOf(x);
    ASSERT_EQ(AX::setAttributeValue(w, AXWindows::fullScreenAttribute, AXObject(true)), AXError::success);
    EXPECT_TRUE(AXWindows::isFullScreen(w));
    EXPECT_TRUE(runUntil([&] {
        auto l = WindowList::window(x.number());
        return l && l->bounds == Rect(0, 0, 1920, 1080);
    }));
    ASSERT_EQ(AX::setAttributeValue(w, AXWindows::fullScreenAttribute, AXObject(false)), AXError::success);
    EXPECT_FALSE(AXWindows::isFullScreen(w));
}

TEST(AXWindowsOfXterms, raiseBringsTheWindowToTheFront) {
    Xterm a("raise-a", "80x24+100+100");
    Xterm b("raise-b", "80x24+200+200");
    ASSERT_TRUE(a.opened() && b.opened());
    // Pop-ups (layer 101, such as the window manager's own) may stand in front of every window.
    const auto frontmost = [] {
        for (const ListedWindow& w : WindowList::onScreen(false))
            if (w.layer == 0) return w.number;
        return 0u;
    };
    ASSERT_TRUE(runUntil([&] { return frontmost() == b.number(); }));

    struct Step {
        const Xterm& raised;
        const Xterm& other;
    };
    for (Step s : {Step{a, b}, Step{b, a}, Step{a, b}}) {
        AXWindows::raise(windowOf(s.raised));
        const auto list = WindowList::onScreen(false);
        EXPECT_EQ(frontmost(), s.raised.number()) << s.raised.title();
        EXPECT_GT(placeOf(list, s.other.number()), placeOf(list, s.raised.number())) << s.raised.title();
        EXPECT_TRUE(AXRead::boolean(windowOf(s.raised), "AXMain", false)) << s.raised.title();
        auto focused = AXRead::element(AX::createApplication(s.raised.pid()), "AXFocusedWindow");
        ASSERT_TRUE(focused);
        EXPECT_EQ(AXWindows::number(*focused), s.raised.number());
    }
}

TEST(AXWindowsOfXterms, closeButtonPressClosesTheWindow) {
    Xterm x("close-me", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    auto button = AXRead::element(windowOf(x), "AXCloseButton");
    ASSERT_TRUE(button);
    ASSERT_EQ(AX::performAction(*button, "AXPress"), AXError::success);
    EXPECT_TRUE(runUntil([&] { return x.ended(); })) << "xterm quits when its window is closed";
}

TEST(AXWindowsOfXterms, aClosedWindowReadsNothing) {
    auto x = std::make_unique<Xterm>("gone", "80x24+100+100");
    ASSERT_TRUE(x->opened());
    const AXUIElement w = windowOf(*x);
    x.reset();
    EXPECT_TRUE(runUntil([&] { return !AXWindows::position(w); }));
    EXPECT_FALSE(AXRead::string(w, "AXTitle"));
    EXPECT_FALSE(AXWindows::setPosition(Point{10, 10}, w));
}

TEST(EnhancedInterfaceOnX11, isOffSoWorkRunsWithoutAnyReport) {
    Xterm x("enhanced", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    EXPECT_FALSE(EnhancedUI::isOn(x.pid()));
    EnhancedUI::set(true, x.pid());
    EXPECT_FALSE(EnhancedUI::isOn(x.pid()));
    int reports = 0;
    const int result = EnhancedUI::whileOff(x.pid(), 0.5f, [&](EnhancedUI::Said) { ++reports; }, [] { return 42; });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(reports, 0);
    const int own = EnhancedUI::whileOff(::getpid(), std::nullopt, [&](EnhancedUI::Said) { ++reports; }, [] { return 7; });
    EXPECT_EQ(own, 7);
    EXPECT_EQ(reports, 0);
}

// While another client holds the server grabbed, nothing answers: every question gives up at its
// time-out and reads as no value; once the grab ends the same questions answer again.
TEST(AXWindowsOfXterms, aMissedDeadlineReadsAsNoValue) {
    Xterm x("patience", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    AXUIElement w = windowOf(x);
    AX::setMessagingTimeout(w, 0.3f);
    ASSERT_TRUE(AXWindows::position(w));

    xcb_connection_t* grabber = xcb_connect(nullptr, nullptr);
    xcb_grab_server(grabber);
    std::free(xcb_get_input_focus_reply(grabber, xcb_get_input_focus(grabber), nullptr));
    EXPECT_FALSE(AXWindows::position(w));
    EXPECT_FALSE(AXRead::string(w, "AXTitle"));
    EXPECT_FALSE(AXWindows::windows(x.pid(), 0.3f));
    AXUIElement system = AX::createSystemWide();
    AX::setMessagingTimeout(system, 0.3f);
    EXPECT_TRUE(WindowList::all().empty());
    AX::setMessagingTimeout(system, 0);
    xcb_ungrab_server(grabber);
    xcb_disconnect(grabber);

    EXPECT_EQ(AXWindows::position(w), (Point{100, 100}));
    EXPECT_EQ(AXRead::string(w, "AXTitle"), "patience");
}

// The one shared connection answers threads that ask at the same time, each its own answers.
TEST(AXWindowsOfXterms, threadsAskingAtOnceAllGetTheirAnswers) {
    Xterm x("crowd", "80x24+100+100");
    ASSERT_TRUE(x.opened());
    const AXUIElement w = windowOf(x);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 15; ++i) {
                if (t % 2 == 0) {
                    if (AXWindows::position(w) != Point{100, 100}) ++wrong;
                } else if (!listed(WindowList::all(), x.number())) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace ulv
