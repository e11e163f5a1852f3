// The controller's desktop seams on a private desktop: raw input reports the pointer's moves with the
// server's own place for it, at most once a display frame, clicks by button with the wheel left out,
// and menus of this program; the one look moves instead of adding a second; the tick repeats until
// stopped.
#include "PivveryKit/Controller/ControllerSeams.h"

#include "CommonKit/Desktop/Screens.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"

#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace ulv::pivvery {
namespace {

using test::runUntil;

class Seams : public testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
    ControllerSeams seams = ControllerSeams::live([] { return ControllerSeams::Overlays{}; });
};

TEST_F(Seams, RawInputTellsMovesAtTheServersPlaceAndClicksByButtonLeavingTheWheelOut) {
    int moves = 0;
    std::vector<bool> clicks;
    std::vector<bool> menus;
    auto stop = seams.watchInput([&](ControllerSeams::Motion m) { moves += m.mouseMoved ? 1 : 0; },
                                 [&](bool left) { clicks.push_back(left); }, [&](bool open) { menus.push_back(open); });
    // An absolute move warps the pointer, which no device reports; a relative one comes as the mouse's.
    xdotool("mousemove 295 195 mousemove_relative 5 5");
    ASSERT_TRUE(runUntil([&] { return moves > 0 && seams.pointer() == Screens::cocoa(Point{300, 200}); }))
        << moves << " moves, at " << seams.pointer().x << "," << seams.pointer().y;
    xdotool("click 1");
    xdotool("click 4");
    xdotool("click 5");
    xdotool("click 3");
    xdotool("click 2");
    ASSERT_TRUE(runUntil([&] { return clicks.size() >= 3; }));
    test::runUntil([] { return false; }, 0.3);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false, false})) << "left, right, middle; no wheel";

    QMenu menu;
    menu.addAction("One");
    menu.popup(QPoint(400, 300));
    ASSERT_TRUE(runUntil([&] { return !menus.empty(); }));
    menu.hide();
    ASSERT_TRUE(runUntil([&] { return menus.size() == 2; }));
    EXPECT_EQ(menus, (std::vector<bool>{true, false}));

    stop();
    const int before = moves;
    xdotool("mousemove_relative 20 20");
    test::runUntil([] { return false; }, 0.3);
    EXPECT_EQ(moves, before) << "nothing after the stop";
}

TEST_F(Seams, ABurstOfMotionIsToldAtMostOnceADisplayFrameAndEndsAtTheServersPlace) {
    int moves = 0;
    auto stop = seams.watchInput([&](ControllerSeams::Motion) { ++moves; }, [](bool) {}, [](bool) {});
    xdotool("mousemove 100 100");
    // As a mouse reports, every 4 ms, from another program while this one runs its loop.
    std::vector<std::string> burst{"xdotool"};
    for (int i = 0; i < 60; ++i) burst.insert(burst.end(), {"mousemove_relative", "2", "1", "sleep", "0.004"});
    const auto started = std::chrono::steady_clock::now();
    test::ChildProcess mouse(burst, std::nullopt, test::ChildProcess::Stream::discarded);
    ASSERT_TRUE(runUntil([&] { return seams.pointer() == Screens::cocoa(Point{220, 160}); }))
        << "at " << seams.pointer().x << "," << seams.pointer().y;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(moves, 1);
    // A frame of grace for the timer's own rounding.
    EXPECT_LE(moves, 2 + int(elapsed * 60)) << "60 events in " << elapsed << " s";
    stop();
}

TEST_F(Seams, APendingLookMovesAndKeepsItsFirstActionAndNoTimeCancelsIt) {
    std::vector<std::string> ran;
    seams.lookAt(seams.now() + 5, [&] { ran.push_back("first"); });
    seams.lookAt(seams.now() + 0.1, [&] { ran.push_back("second"); });
    ASSERT_TRUE(runUntil([&] { return !ran.empty(); }, 2));
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    seams.lookAt(seams.now() + 0.1, [&] { ran.push_back("third"); });
    seams.lookAt(std::nullopt, {});
    test::runUntil([] { return false; }, 0.4);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(Seams, TheTickRepeatsUntilStopped) {
    int ticks = 0;
    auto stop = seams.every(0.05, [&] { ++ticks; });
    ASSERT_TRUE(runUntil([&] { return ticks >= 3; }, 2));
    stop();
    const int at = ticks;
    test::runUntil([] { return false; }, 0.3);
    EXPECT_EQ(ticks, at);
}

}  // namespace
}  // namespace ulv::pivvery
