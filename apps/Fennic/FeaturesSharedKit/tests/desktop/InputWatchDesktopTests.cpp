// The input watch's live source on a private desktop, driven through the test extension (xdotool):
// raw input from whatever window has it becomes typed inputs, only for the kinds observed.
#include "FeaturesSharedKit/Input/InputWatch.h"

#include "../GesturesForTests.h"

#include "TestSupportKit/EventLoop.h"

#include "TestSupport/Xdotool.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ulv
