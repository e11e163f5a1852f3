// The registry's clash texts: why new keys cannot go to a gesture, the clashes among the gestures in
// use, and whether a gesture of a pair can be held with its partner.
#include "GesturesForTests.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using namespace test;

class Problem : public Gestures {};

TEST_F(Problem, KeysOfAnotherActiveGestureOfTheSameKindAreTaken) {
    add(held("Hold Roll"), option);
    add(held("Other"), control);
    auto clicking = add(click("Click Roll"), command);
    EXPECT_EQ(gestures.problem(option, held("Other")), "These keys are already used by Hold Roll.");
    EXPECT_EQ(gestures.problem(option | Qt::KeypadModifier, held("Other")), "These keys are already used by Hold Roll.");
    EXPECT_EQ(gestures.problem(option, clicking), std::nullopt) << "a held gesture is no clash for a click";
}

TEST_F(Problem, OwnInactiveAndEmptyKeysAreNoProblem) {
    auto own = add(held("Own"), option);
    add(held("Off"), command, false);
    add(held("Nothing"), Flags());
    EXPECT_EQ(gestures.problem(option, own), std::nullopt);
    EXPECT_EQ(gestures.problem(command, own), std::nullopt);
    // No keys ask nothing, so they clash with nothing, not even with another gesture without keys.
    EXPECT_EQ(gestures.problem(Flags(), own), std::nullopt);
}

TEST_F(Problem, KeysThatTriggerAPairTogether) {
    auto a = add(held("Roll"), option);
    auto b = add(held("Peek"), command);
    auto g = add(held("Third"), shift);
    gestures.allowTogether(a, b, std::nullopt, "Roll and peek");
    EXPECT_EQ(gestures.problem(option | command, g), "These keys already trigger Roll and Peek together.");
}

// Whether the gesture comes first or second in its pair, the text names its partner.
class PartnerForms : public Gestures, public testing::WithParamInterface<bool> {};

TEST_P(PartnerForms, KeysThatWithThePartnerFormAnotherGesturesKeys) {
    auto g = add(held("Roll"), shift);
    auto b = add(held("Peek"), command);
    add(held("Spin"), option | command);
    const bool gestureFirst = GetParam();
    gestures.allowTogether(gestureFirst ? g : b, gestureFirst ? b : g, std::nullopt, "Roll and peek");
    EXPECT_EQ(gestures.problem(option, g),
              "These keys and Peek together form Super+Alt, which Spin already uses.");
}

INSTANTIATE_TEST_SUITE_P(Orders, PartnerForms, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "GestureFirst" : "GestureSecond"); });

TEST_F(Problem, ClashOfAPairWithoutTheGestureIsNotItsProblem) {
    auto a = add(held("Roll"), option);
    auto b = add(held("Peek"), command);
    add(held("Spin"), option | command);
    auto g = add(held("Else"), control);
    gestures.allowTogether(a, b, std::nullopt, "Roll and peek");
    EXPECT_EQ(gestures.problem(shift, g), std::nullopt);
}

class Findings : public Gestures {
protected:
    std::vector<std::string> said() {
        std::vector<std::string> out;
        for (const KeyClash& c : gestures.clashes()) out.push_back(c.keys + "|" + c.first + "|" + c.second);
        return out;
    }
};

TEST_F(Findings, NoneWithoutActiveHeldGestures) {
    add(held("Off"), option, false);
    add(click("Click"), option);
    add(click("Click too"), option);
    EXPECT_TRUE(gestures.clashFindings().empty());
}

TEST_F(Findings, InactiveGestureOnTheSameKeysIsNotListed) {
    add(held("On"), option);
    add(held("Off"), option, false);
    EXPECT_TRUE(gestures.clashFindings().empty());
}

TEST_F(Findings, ThreeOnTheSameKeysGiveThreeInOrder) {
    add(held("A"), option);
    add(held("B"), option);
    add(held("C"), option);
    EXPECT_EQ(said(), (std::vector<std::string>{"Alt|A|B", "Alt|A|C", "Alt|B|C"}));
}

TEST_F(Findings, PairWithAThirdOnItsKeysComesAfterTheOthers) {
    auto a = add(held("Roll"), option);
    auto b = add(held("Peek"), command);
    auto c = add(held("Spin"), option | command);
    add(held("Lift"), shift);
    add(held("Drop"), shift);
    gestures.allowTogether(a, b, std::nullopt, "Roll and peek");
    EXPECT_EQ(said(), (std::vector<std::string>{"Shift|Lift|Drop", "Super+Alt|Roll together with Peek|Spin"}));
    EXPECT_EQ(gestures.clashFindings().back().gestures, (std::vector<KeyGesture>{a, b, c}));
}

TEST_F(Findings, PairWhoseSecondLiesWithinTheFirstNeverClashes) {
    auto a = add(held("Roll"), option | command);
    auto b = add(held("Peek"), command);
    add(held("Spin"), option | command | shift);
    gestures.allowTogether(a, b, std::nullopt, "Roll and peek");
    EXPECT_EQ(said(), std::vector<std::string>{});
    EXPECT_EQ(gestures.together(a), (KeyGestures::Together{KeyGestures::Together::Case::notWithTheseKeys, 0}));
}

class Together : public Gestures {
protected:
    void SetUp() override {
        a = add(held("Roll"), option);
        b = add(held("Peek"), command);
        gestures.allowTogether(a, b, std::nullopt, "Roll and peek");
    }
    KeyGesture a, b;
};

TEST_F(Together, PairHeldTogetherGivesItsKeys) {
    EXPECT_EQ(gestures.together(a), (KeyGestures::Together{KeyGestures::Together::Case::keys, 2 | 8}));
    EXPECT_EQ(gestures.keysTogether(b), option | command);
}

TEST_F(Together, AThirdOnThePairsKeysTakesThem) {
    add(held("Spin"), option | command);
    EXPECT_EQ(gestures.together(a), (KeyGestures::Together{KeyGestures::Together::Case::takenByAnother, 0}));
    EXPECT_EQ(gestures.keysTogether(a), std::nullopt);
}

TEST_F(Together, NoneOutsideAPairOrWithAPartnerOff) {
    auto alone = add(held("Alone"), shift);
    EXPECT_EQ(gestures.together(alone), std::nullopt);
    EXPECT_EQ(gestures.keysTogether(alone), std::nullopt);
    settings["Peek"].active = false;
    EXPECT_EQ(gestures.together(a), std::nullopt);
    EXPECT_EQ(gestures.keysTogether(a), std::nullopt);
}

}  // namespace
}  // namespace ulv
