// The tap on a private desktop with a real xterm that writes down every left-button event it gets,
// driven through the test extension with xdotool as a person's clicks would come.
#include "FeaturesSharedKit/Input/TapThread.h"

#include "CommonKit/Desktop/WindowList.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/Xterm.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/ClickRecordingXterm.h"
#include "TestSupportKit/XClient.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/TemporaryFolder.h"

#include "TestSupport/Xdotool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <regex>
#include <csignal>
#include <thread>
#include <xcb/xcb.h>

namespace ulv {
namespace {

using test::ClickRecordingXterm;
using test::runUntil;


// What the handler was given, from the tap's thread.
class Recorded {
public:
    void add(const TapEvent& event) {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back(event);
    }
    std::vector<TapEvent> events() const {
        std::lock_guard<std::mutex> guard(lock_);
        return events_;
    }
    std::vector<TapEvent::Type> types() const {
        std::vector<TapEvent::Type> out;
        for (const TapEvent& e : events()) out.push_back(e.type);
        return out;
    }
    bool has(TapEvent::Type type) const {
        for (const TapEvent& e : events())
            if (e.type == type) return true;
        return false;
    }

private:
    mutable std::mutex lock_;
    std::vector<TapEvent> events_;
};

constexpr Qt::KeyboardModifiers shiftControl = Qt::ShiftModifier | Qt::ControlModifier;

// The threads of this process named as the tap names its threads.
int tapThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        count += name.starts_with("Shading click");
    }
    return count;
}

std::string at(Point p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }

class TapThreadTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xterm.opened());
        const auto listed = WindowList::window(xterm.number());
        ASSERT_TRUE(listed);
        inside = Point{listed->bounds.minX() + 120, listed->bounds.minY() + 120};
    }

    // A press with Shift and Control, a drag and the release, then a plain click as a marker that the
    // xterm took everything that came before it. The keys are let go only after the release: while
    // the press is frozen the server queues the pointer's events, but not the keyboard's.
    void triggerClickAndMarker() {
        const Point p = inside;
        xdotool("mousemove " + at(p) + " keydown shift+ctrl mousedown 1");
        xdotool("mousemove_relative 15 5 mousemove_relative 5 5 mouseup 1");
        xdotool("keyup shift+ctrl");
        xdotool("mousemove " + at(p) + " click 1");
        ASSERT_TRUE(runUntil([&] { return xterm.seen().ends_with("pr"); })) << xterm.seen();
    }

    test::TemporaryFolder folder;
    ClickRecordingXterm xterm{folder.path()};
    Point inside;  // well inside the terminal's own area
    Recorded recorded;
    TapThread tap{"Shading click watcher"};
};

TEST_F(TapThreadTests, AKeptPressComesHereWithItsDragsAndReleaseAndTheWindowSeesNone) {
    ASSERT_TRUE(tap.start(shiftControl, [&](const TapEvent& e) {
        recorded.add(e);
        return TapVerdict::swallow;
    }));
    triggerClickAndMarker();
    EXPECT_EQ(xterm.seen(), "pr") << "the xterm saw only the plain click";

    ASSERT_TRUE(runUntil([&] { return recorded.has(TapEvent::Type::leftUp); }));
    const auto events = recorded.events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().type, TapEvent::Type::leftDown);
    EXPECT_EQ(events.front().held, shiftControl);
    EXPECT_EQ(events.front().location, inside);
    EXPECT_EQ(events.front().clickCount, 1);
    EXPECT_EQ(events.back().type, TapEvent::Type::leftUp);
    for (const TapEvent& e : events) EXPECT_EQ(e.number, events.front().number) << "one press, one number";
    EXPECT_TRUE(recorded.has(TapEvent::Type::leftDragged));
    EXPECT_EQ(recorded.types().size(), events.size()) << "nothing from the plain click";
}

TEST_F(TapThreadTests, APassedPressGoesOnToTheWindowAsItWas) {
    ASSERT_TRUE(tap.start(shiftControl, [&](const TapEvent& e) {
        recorded.add(e);
        return TapVerdict::pass;
    }));
    triggerClickAndMarker();
    // Moves close together may come as one.
    EXPECT_TRUE(std::regex_match(xterm.seen(), std::regex("PD+Rpr"))) << xterm.seen();
    // Once passed, its drags and release are the window's alone.
    EXPECT_EQ(recorded.types(), std::vector<TapEvent::Type>{TapEvent::Type::leftDown});
}

TEST_F(TapThreadTests, APressWhoseVerdictIsLateGoesOnAtItsDeadlineAndIsThenToBeForgotten) {
    std::atomic<bool> sawPressWhileDeciding = false;
    ASSERT_TRUE(tap.start(shiftControl, [&](const TapEvent& e) {
        recorded.add(e);
        if (e.type == TapEvent::Type::leftDown) {
            // Far past the deadline: the press must reach the window meanwhile.
            sawPressWhileDeciding = runUntil([&] { return !xterm.seen().empty(); }, 3);
            return TapVerdict::swallow;
        }
        return TapVerdict::pass;
    }));
    const Point p = inside;
    xdotool("mousemove " + at(p) + " keydown shift+ctrl mousedown 1");
    ASSERT_TRUE(runUntil([&] { return recorded.has(TapEvent::Type::disabledByTimeout); }));
    EXPECT_TRUE(sawPressWhileDeciding);
    xdotool("mouseup 1 keyup shift+ctrl");
    ASSERT_TRUE(runUntil([&] { return xterm.seen().size() >= 2; })) << xterm.seen();
    EXPECT_EQ(recorded.types(), (std::vector<TapEvent::Type>{TapEvent::Type::leftDown, TapEvent::Type::disabledByTimeout}))
        << "the release went to the window, not here";
}

TEST_F(TapThreadTests, OnlyExactlyTheTriggersModifiersAreEverTaken) {
    ASSERT_TRUE(tap.start(shiftControl, [&](const TapEvent& e) {
        recorded.add(e);
        return TapVerdict::swallow;
    }));
    const Point p = inside;
    xdotool("mousemove " + at(p) + " click 1 keydown ctrl click 1 keyup ctrl keydown shift+ctrl+alt click 1"
            " keyup shift+ctrl+alt");
    ASSERT_TRUE(runUntil([&] { return xterm.seen().size() >= 6; })) << xterm.seen();
    EXPECT_TRUE(recorded.events().empty());

    // Caps Lock and Num Lock on make no difference.
    xdotool("key Caps_Lock key Num_Lock mousemove " + at(p) + " keydown shift+ctrl click 1 keyup shift+ctrl"
            " key Caps_Lock key Num_Lock");
    ASSERT_TRUE(runUntil([&] { return recorded.has(TapEvent::Type::leftUp); }));
    EXPECT_EQ(recorded.events().front().held, shiftControl) << "the lock keys are left out";
}

TEST_F(TapThreadTests, PressesInARowAtOnePlaceCountUpWithNumbersOfTheirOwn) {
    ASSERT_TRUE(tap.start(shiftControl, [&](const TapEvent& e) {
        recorded.add(e);
        return TapVerdict::swallow;
    }));
    xdotool("mousemove " + at(inside) + " keydown shift+ctrl click --repeat 2 --delay 80 1 keyup shift+ctrl");
    ASSERT_TRUE(runUntil([&] {
        int ups = 0;
        for (const TapEvent& e : recorded.events()) ups += e.type == TapEvent::Type::leftUp;
        return ups == 2;
    }));
    std::vector<TapEvent> downs;
    for (const TapEvent& e : recorded.events())
        if (e.type == TapEvent::Type::leftDown) downs.push_back(e);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].clickCount, 1);
    EXPECT_EQ(downs[1].clickCount, 2);
    EXPECT_NE(downs[0].number, downs[1].number);
}

TEST_F(TapThreadTests, OneProgramHoldsATriggerAndStartingAgainKeepsTheTapThatRuns) {
    int second = 0;
    ASSERT_TRUE(tap.start(shiftControl, [&](const TapEvent& e) {
        recorded.add(e);
        return TapVerdict::swallow;
    }));
    EXPECT_TRUE(tap.start(shiftControl, [&](const TapEvent&) {
        ++second;
        return TapVerdict::pass;
    }));
    EXPECT_TRUE(tap.isRunning());
    TapThread other("other");
    EXPECT_FALSE(other.start(shiftControl, [](const TapEvent&) { return TapVerdict::pass; }))
        << "another client holds the combination";
    EXPECT_FALSE(other.isRunning());

    triggerClickAndMarker();
    EXPECT_EQ(xterm.seen(), "pr");
    EXPECT_EQ(second, 0) << "the first handler stays";
}

TEST_F(TapThreadTests, ANewTriggerTakesItsOwnCombinationAndLetsTheOldOneGo) {
    ASSERT_TRUE(tap.start(shiftControl, [&](const TapEvent& e) {
        recorded.add(e);
        return TapVerdict::swallow;
    }));
    ASSERT_TRUE(tap.setTrigger(Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(tap.trigger(), Qt::ControlModifier | Qt::AltModifier);
    triggerClickAndMarker();
    EXPECT_TRUE(xterm.seen().starts_with("P")) << xterm.seen();
    EXPECT_TRUE(recorded.events().empty());

    xdotool("mousemove " + at(inside) + " keydown ctrl+alt click 1 keyup ctrl+alt");
    ASSERT_TRUE(runUntil([&] { return recorded.has(TapEvent::Type::leftUp); }));
    EXPECT_EQ(recorded.events().front().held, Qt::ControlModifier | Qt::AltModifier);
}

TEST_F(TapThreadTests, AStoppedTapTakesNothingAndMayBeStoppedFromItsOwnHandler) {
    ASSERT_TRUE(tap.start(shiftControl, [&](const TapEvent& e) {
        recorded.add(e);
        tap.stop();
        return TapVerdict::swallow;
    }));
    const Point p = inside;
    xdotool("mousemove " + at(p) + " keydown shift+ctrl click 1 keyup shift+ctrl");
    ASSERT_TRUE(runUntil([&] { return !tap.isRunning(); }));
    ASSERT_TRUE(runUntil([&] { return xterm.seen().size() >= 2; })) << "the press held when it stopped went on";

    xdotool("mousemove " + at(p) + " keydown shift+ctrl click 1 keyup shift+ctrl");
    ASSERT_TRUE(runUntil([&] { return xterm.seen().size() >= 4; })) << xterm.seen();
    EXPECT_EQ(recorded.types(), std::vector<TapEvent::Type>{TapEvent::Type::leftDown});

    tap.stop();  // nothing runs: nothing happens
    EXPECT_TRUE(tap.start(shiftControl, [](const TapEvent&) { return TapVerdict::pass; })) << "and it starts again";
    EXPECT_GT(tapThreads(), 0);
    tap.stop();
    // A joined thread may still be listed for a moment: the kernel wakes the joiner as the thread
    // ends, before it takes the thread out of the process's list.
    EXPECT_TRUE(runUntil([] { return tapThreads() == 0; })) << "stopped from elsewhere, its threads are joined";
}

// The tap in a program of its own that keeps every trigger press and says what its handler is given,
// so that a test can stop it, let it run again or kill it while it holds the grab.
class TappingProgramTests : public TapThreadTests {
protected:
    void SetUp() override {
        TapThreadTests::SetUp();
        ASSERT_TRUE(other.connected());
        ASSERT_TRUE(program.waitFor("ready")) << "the tap did not start";
    }
    void TearDown() override {
        if (program.pid() > 0) ::kill(program.pid(), SIGCONT);
        xdotool("keyup shift+ctrl mouseup 1");
    }

    std::vector<std::string> presses() const {
        std::vector<std::string> out;
        for (const std::string& line : program.lines())
            if (line.starts_with("leftDown")) out.push_back(line);
        return out;
    }

    test::XClient other;
    test::ChildProcess program{{ULV_TAP_PROBE}};
};

constexpr std::uint16_t shiftControlMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL;

TEST_F(TappingProgramTests, AStoppedProgramsPressGoesOnAtItsDeadlineAndIsNeverDecidedOnceItRunsAgain) {
    ASSERT_EQ(::kill(program.pid(), SIGSTOP), 0);
    ASSERT_TRUE(runUntil([&] { return test::isStopped(program.pid()); }));
    xdotool("mousemove " + at(inside) + " keydown shift+ctrl mousedown 1");
    // The helper's deadline holds the press a quarter of a second at most; the wait only allows for a
    // loaded machine. A pointer frozen until the program runs again would never get there.
    ASSERT_TRUE(runUntil([&] { return xterm.seen().starts_with("P"); }, 5)) << "the press stayed frozen";
    xdotool("mousemove_relative 10 5 mouseup 1 keyup shift+ctrl");
    ASSERT_TRUE(runUntil([&] { return xterm.seen().ends_with("R"); }, 5)) << xterm.seen();
    EXPECT_EQ(other.tryGrabPointer(), XCB_GRAB_STATUS_SUCCESS) << "another program takes the pointer";

    // Running again a second later (or fifteen), the program never acts on the old press: a fresh
    // trigger click, which it keeps, shows it has caught up.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(::kill(program.pid(), SIGCONT), 0);
    xdotool("mousemove " + at(inside) + " keydown shift+ctrl click 1 keyup shift+ctrl");
    ASSERT_TRUE(program.waitFor("leftUp"));
    EXPECT_EQ(presses().size(), 1u) << "only the fresh press was decided";
    EXPECT_TRUE(program.saw("disabledByTimeout 1")) << "the old press was told gone";
    EXPECT_TRUE(std::regex_match(xterm.seen(), std::regex("PD*R"))) << xterm.seen() << ": the fresh press was kept";
}

TEST_F(TappingProgramTests, AKilledProgramLeavesNothingGrabbed) {
    EXPECT_NE(other.tryGrabButton(1, shiftControlMask), 0) << "the program holds the trigger";
    program.kill();
    ASSERT_TRUE(runUntil([&] { return other.tryGrabButton(1, shiftControlMask) == 0; }, 5)) << "the grab was given back";
    xdotool("mousemove " + at(inside) + " keydown shift+ctrl click 1 keyup shift+ctrl");
    ASSERT_TRUE(runUntil([&] { return xterm.seen().size() >= 2; }, 5)) << xterm.seen();
    EXPECT_EQ(other.tryGrabPointer(), XCB_GRAB_STATUS_SUCCESS);
}

}  // namespace
}  // namespace ulv
