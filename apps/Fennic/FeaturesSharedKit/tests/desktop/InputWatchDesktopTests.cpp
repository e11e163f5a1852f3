// The input watch's live source on a private desktop, driven through the test extension (xdotool):
// raw input from whatever window has it becomes typed inputs, only for the kinds observed.
#include "FeaturesSharedKit/Input/InputWatch.h"

#include "../GesturesForTests.h"

#include "FeaturesSharedKit/Input/TapThread.h"

#include "Platform/Input/KeyGrab.h"
#include "Platform/Input/Keyboard.h"

#include "TestSupportKit/EventLoop.h"

#include "TestSupport/Xdotool.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>

namespace ulv {
namespace {

using namespace test;
using Kind = InputWatch::Kind;


class LiveInputWatch : public Gestures {
protected:
    void SetUp() override { controlGesture = add(held("control"), control); }

    Subscription record(const std::set<Kind>& kinds) {
        return watch.observe(kinds, [this](const InputWatch::Input& input) { inputs.push_back(input); });
    }
    std::vector<InputWatch::Input> of(Kind kind) const {
        std::vector<InputWatch::Input> found;
        for (const auto& i : inputs)
            if (i.kind == kind) found.push_back(i);
        return found;
    }

    KeyGesture controlGesture;
    InputWatch watch{gestures};
    std::vector<InputWatch::Input> inputs;
};

TEST_F(LiveInputWatch, ClicksAndDragsCarryTheKeysHeldAndWhatTheyAsk) {
    auto observing = record({Kind::leftDown, Kind::leftDragged, Kind::leftUp, Kind::otherDown});
    // Raw events say where the pointer went only once read: the press is read before it moves on.
    xdotool("mousemove 300 200 keydown ctrl mousedown 1");
    ASSERT_TRUE(test::runUntil([&] { return !of(Kind::leftDown).empty(); }));
    xdotool("mousemove_relative 10 0 mouseup 1 keyup ctrl click 3");
    ASSERT_TRUE(test::runUntil([&] { return !of(Kind::otherDown).empty(); }));
    EXPECT_EQ(of(Kind::otherDown)[0].held, Flags()) << "the keys held at each press, however fast they came";
    ASSERT_EQ(of(Kind::leftDown).size(), 1u);
    EXPECT_EQ(of(Kind::leftDown)[0].held, control);
    EXPECT_EQ(of(Kind::leftDown)[0].asked, std::unordered_set<KeyGesture>{controlGesture});
    EXPECT_EQ(of(Kind::leftDown)[0].pointer, (Point{300, 200}));
    EXPECT_FALSE(of(Kind::leftDragged).empty());
    EXPECT_EQ(of(Kind::leftUp).size(), 1u);
    EXPECT_TRUE(of(Kind::moved).empty()) << "not observed";
}

TEST_F(LiveInputWatch, ModifierChangesAndKeyPressesArriveApart) {
    auto observing = record({Kind::keysChanged, Kind::keyPressed});
    xdotool("keydown shift key k keyup shift");
    ASSERT_TRUE(test::runUntil([&] { return of(Kind::keysChanged).size() >= 2; }));
    const auto changes = of(Kind::keysChanged);
    EXPECT_EQ(changes.front().held, shift);
    EXPECT_EQ(changes.back().held, Flags());
    ASSERT_EQ(of(Kind::keyPressed).size(), 1u);
    EXPECT_EQ(of(Kind::keyPressed)[0].keyCode, 40) << "the suite's code of K";
    EXPECT_EQ(of(Kind::keyPressed)[0].held, shift);
}

TEST_F(LiveInputWatch, MovesAreWatchedOnlyWhileObservedAndTheKeysNowAreTheServers) {
    {
        auto observing = record({Kind::moved});
        xdotool("mousemove 100 100 mousemove_relative 4 4");
        ASSERT_TRUE(test::runUntil([&] { return !of(Kind::moved).empty(); }));
        EXPECT_EQ(of(Kind::moved).back().pointer, (Point{104, 104}));
    }
    EXPECT_TRUE(watch.watching().empty());
    inputs.clear();
    xdotool("mousemove_relative 4 4");
    test::runFor(0.3);
    EXPECT_TRUE(inputs.empty());

    xdotool("keydown alt");
    EXPECT_EQ(watch.heldNow(), option);
    EXPECT_EQ(watch.pointerNow(), (Point{108, 108}));
    xdotool("keyup alt");
}


// What the owners of a grab would otherwise report: a click the tap keeps and the press of a key a
// grab takes still come to the watch from the desktop, once each, so nobody need report them again.
TEST_F(LiveInputWatch, AClickTheTapKeepsAndAKeyAGrabTakesArriveOnceFromTheDesktop) {
    TapThread tap{"Shading click watcher"};
    ASSERT_TRUE(tap.start(Qt::ShiftModifier | Qt::ControlModifier,
                          [](const TapEvent&) { return TapVerdict::swallow; }));
    const Input::Keyboard* keyboard = Input::Keyboard::shared();
    ASSERT_NE(keyboard, nullptr);
    const auto w = keyboard->keycode(XK_w);
    ASSERT_TRUE(w);
    int taken = 0;
    Input::KeyGrab grab(*w, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL, [&](bool pressed) { taken += pressed; });
    ASSERT_TRUE(grab.isGranted());

    auto observing = record({Kind::leftDown, Kind::keyPressed});
    xdotool("mousemove 300 200 keydown shift+ctrl click 1 key w keyup shift+ctrl");
    ASSERT_TRUE(test::runUntil([&] { return taken == 1 && !of(Kind::leftDown).empty() && !of(Kind::keyPressed).empty(); }));
    // A plain click after them: once it is heard, anything the first two would bring has come.
    xdotool("click 1");
    ASSERT_TRUE(test::runUntil([&] { return of(Kind::leftDown).size() >= 2; }));
    tap.stop();
    ASSERT_EQ(of(Kind::leftDown).size(), 2u);
    EXPECT_EQ(of(Kind::leftDown)[0].held, shift | control);
    EXPECT_EQ(of(Kind::leftDown)[1].held, Flags());
    ASSERT_EQ(of(Kind::keyPressed).size(), 1u);
    EXPECT_EQ(of(Kind::keyPressed)[0].keyCode, 13) << "the suite's code of W";
    for (const auto& input : inputs) EXPECT_FALSE(input.reported);
}

}  // namespace
}  // namespace ulv
