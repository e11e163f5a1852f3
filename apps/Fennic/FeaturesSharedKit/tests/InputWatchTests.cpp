// The input watch over a source of its own: what is watched while whom observes, what each input
// carries, and the begun gesture followed before every input.
#include "FeaturesSharedKit/Input/InputWatch.h"

#include "GesturesForTests.h"

#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <map>

namespace ulv {
namespace {

using namespace test;
using Kind = InputWatch::Kind;

class InputWatchTests : public Gestures {
protected:
    void SetUp() override {
        // The pretence's timer runs on the main loop.
        test::ensureApplication();
        control_ = add(held("control"), control);
        clicking = add(click("click"), option, true, true, SuiteKeys::Keys(SuiteKeys::control | SuiteKeys::option, 15, "R"));
    }

    // Each kind's handlers the watch started, and how many starts and stops each kind saw.
    InputWatch::Source source() {
        return [this](Kind kind, std::function<void(const std::optional<InputWatch::Event>&)> handler) {
            ++started[kind];
            handlers[kind] = std::move(handler);
            return Subscription([this, kind] {
                ++stopped[kind];
                handlers.erase(kind);
            });
        };
    }

    void event(Kind kind, Flags flags, std::optional<std::uint16_t> keyCode = std::nullopt) {
        ASSERT_TRUE(handlers.contains(kind));
        handlers[kind](InputWatch::Event{flags, Point{5, 6}, keyCode});
    }

    Subscription record(const std::set<Kind>& kinds) {
        return watch.observe(kinds, [this](const InputWatch::Input& input) { inputs.push_back(input); });
    }

    KeyGesture control_, clicking;
    std::map<Kind, std::function<void(const std::optional<InputWatch::Event>&)>> handlers;
    std::map<Kind, int> started, stopped;
    Flags heldNow;
    InputWatch watch{gestures, source(), InputWatch::Now{[this] { return heldNow; }, [] { return Point{1, 2}; }}};
    std::vector<InputWatch::Input> inputs;
};

TEST_F(InputWatchTests, AKindIsWatchedOnceWhileAnyObservationWantsIt) {
    auto first = record({Kind::moved});
    auto second = record({Kind::moved, Kind::leftDown});
    EXPECT_EQ(started[Kind::moved], 1);
    EXPECT_EQ(watch.watching(), (std::set<Kind>{Kind::moved, Kind::leftDown}));
    first.cancel();
    EXPECT_EQ(stopped[Kind::moved], 0);
    second.cancel();
    EXPECT_EQ(stopped[Kind::moved], 1);
    EXPECT_EQ(stopped[Kind::leftDown], 1);
    EXPECT_TRUE(watch.watching().empty());
    second.cancel();
    EXPECT_EQ(stopped[Kind::moved], 1) << "stopping twice changes nothing";
}

TEST_F(InputWatchTests, AnObservationOfNoKindsStartsAndHearsNothing) {
    auto nothing = record({});
    auto other = watch.observe({Kind::moved}, [](const InputWatch::Input&) {});
    event(Kind::moved, {});
    EXPECT_TRUE(watch.watching() == std::set<Kind>{Kind::moved});
    EXPECT_TRUE(inputs.empty());
}

TEST_F(InputWatchTests, AClickCarriesTheKeysHeldAndTheGesturesTheyAskButNeverTheLockOrKeypadFlags) {
    auto observing = record({Kind::leftDown});
    event(Kind::leftDown, control | Qt::KeypadModifier | Qt::GroupSwitchModifier);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].held, control);
    EXPECT_EQ(inputs[0].asked, std::unordered_set<KeyGesture>{control_});
    EXPECT_EQ(inputs[0].pointer, (Point{5, 6}));
    EXPECT_FALSE(inputs[0].reported);
    EXPECT_EQ(inputs[0].keyCode, std::nullopt);
}

TEST_F(InputWatchTests, TheKeyThatBeganAGestureDoesNotAlsoArriveAsAKeyPress) {
    auto observing = record({Kind::keyPressed});
    heldNow = control | option;  // as when the shortcut is pressed
    gestures.pressShortcut("Test.click");
    event(Kind::keyPressed, control | option, 15);
    watch.report(Kind::keyPressed, control | option, Point{}, 15);
    EXPECT_TRUE(inputs.empty());
    EXPECT_TRUE(gestures.begun());

    event(Kind::keyPressed, control | option, 40);
    watch.report(Kind::keyPressed, control | option, Point{7, 8}, std::nullopt);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].keyCode, 40);
    EXPECT_EQ(inputs[1].keyCode, std::nullopt);
    EXPECT_TRUE(inputs[1].reported);
    EXPECT_EQ(inputs[1].pointer, (Point{7, 8}));
}

TEST_F(InputWatchTests, AnInterruptionHoldsNoKeysAsksNothingAndEndsABegunGesture) {
    auto observing = record({Kind::interrupted});
    heldNow = control | option;
    gestures.pressShortcut("Test.click");
    ASSERT_TRUE(gestures.begun());
    handlers[Kind::interrupted](std::nullopt);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].held, Flags());
    EXPECT_TRUE(inputs[0].asked.empty());
    EXPECT_EQ(inputs[0].pointer, (Point{1, 2})) << "no event: the pointer now";
    EXPECT_FALSE(gestures.begun());
}

TEST_F(InputWatchTests, OtherModifiersEndABegunGestureBeforeTheInputIsAsked) {
    auto observing = record({Kind::moved});
    heldNow = control | option;
    gestures.pressShortcut("Test.click");
    event(Kind::moved, control | option);
    EXPECT_TRUE(gestures.begun()) << "exactly its keys keep it";
    EXPECT_EQ(inputs.back().asked, std::unordered_set<KeyGesture>{clicking});
    event(Kind::moved, control | option | shift);
    EXPECT_FALSE(gestures.begun());
}

TEST_F(InputWatchTests, AGestureBegunByItsShortcutArrivesAsAChangeOfKeys) {
    auto observing = record({Kind::keysChanged});
    heldNow = control | option;
    gestures.pressShortcut("Test.click");
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].kind, Kind::keysChanged);
    EXPECT_EQ(inputs[0].asked, std::unordered_set<KeyGesture>{clicking});
    EXPECT_EQ(inputs[0].pointer, (Point{1, 2}));
}

TEST_F(InputWatchTests, APretenceOverridesTheKeysAndIgnoresRealKeyInputUntilItEnds) {
    auto observing = record({Kind::keysChanged, Kind::keyPressed, Kind::leftDown});
    watch.pretend(control | Qt::KeypadModifier);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].held, control);
    EXPECT_EQ(watch.heldNow(), control);

    event(Kind::keysChanged, shift);
    event(Kind::keyPressed, shift, 40);
    event(Kind::leftDown, shift);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1].kind, Kind::leftDown);
    EXPECT_EQ(inputs[1].held, control);

    watch.pretendKeyPress(41);
    EXPECT_EQ(inputs.back().keyCode, 41);
    EXPECT_EQ(inputs.back().held, control);

    heldNow = shift;
    watch.pretend(std::nullopt);
    EXPECT_EQ(inputs.back().kind, Kind::keysChanged);
    EXPECT_EQ(inputs.back().held, shift) << "the real keys again";
}

TEST_F(InputWatchTests, AnObservationStoppedDuringADeliveryHearsNoMoreAndOneMadeThenHearsTheNext) {
    std::vector<std::string> heard;
    Subscription second, late;
    auto first = watch.observe({Kind::moved}, [&](const InputWatch::Input&) {
        heard.push_back("first");
        second.cancel();
        if (!late) late = watch.observe({Kind::moved}, [&](const InputWatch::Input&) { heard.push_back("late"); });
    });
    second = watch.observe({Kind::moved}, [&](const InputWatch::Input&) { heard.push_back("second"); });
    event(Kind::moved, {});
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    event(Kind::moved, {});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "late"}));
}

}  // namespace
}  // namespace ulv
