// Which held gestures the keys held ask for, and the keys a pair is held with: the pair orders decide.
#include "FeaturesSharedKit/Keys/KeyGestureRules.h"

#include <gtest/gtest.h>

#include <string>

namespace ulv {
namespace {

using Entry = KeyGestureRules::Entry<std::string>;
using Pair = KeyGestureRules::Pair<std::string>;
using Set = std::unordered_set<std::string>;

constexpr std::uint64_t control = 1, option = 2, shift = 4, command = 8;

struct AskedCase {
    const char* name;
    std::vector<Entry> entries;
    std::vector<Pair> together;
    std::uint64_t held;
    Set asked;
    friend void PrintTo(const AskedCase& c, std::ostream* os) { *os << c.name; }
};

class AskedBy : public testing::TestWithParam<AskedCase> {};

TEST_P(AskedBy, HeldKeysAskTheGesturesTheRuleGives) {
    const AskedCase& c = GetParam();
    EXPECT_EQ(KeyGestureRules::asked(c.held, c.entries, c.together), c.asked);
}

const Entry onOption{"option", option, true};
const Entry onCommand{"command", command, true};
const Entry onOptionCommand{"optionCommand", option | command, true};

INSTANTIATE_TEST_SUITE_P(
    Table, AskedBy,
    testing::Values(
        AskedCase{"NothingHeldAsksNothing", {onOption}, {}, 0, {}},
        AskedCase{"ExactKeysAskTheGesture", {onOption, onCommand}, {}, option, {"option"}},
        AskedCase{"MoreKeysThanAGestureHasAskNothing", {onOption}, {}, option | shift, {}},
        AskedCase{"TwoGesturesOnTheSameKeysAreBothAsked", {onOption, {"other", option, true}}, {}, option,
                  {"option", "other"}},
        AskedCase{"OfAPairOnTheSameKeysTheFirstWins", {onOption, {"other", option, true}}, {{"other", "option"}},
                  option, {"other"}},
        AskedCase{"PairWithinItsFirstAsksBoth", {onOption, onOptionCommand}, {{"option", "optionCommand"}},
                  option | command, {"option", "optionCommand"}},
        AskedCase{"PairTheOtherWayRoundAsksTheLargerAlone", {onOption, onOptionCommand},
                  {{"optionCommand", "option"}}, option | command, {"optionCommand"}},
        AskedCase{"PairedGestureHeldAloneAsksItAlone", {onOption, onOptionCommand}, {{"option", "optionCommand"}},
                  option, {"option"}},
        AskedCase{"PairOnTwoKeysAsksBothWhenBothAreHeld", {onOption, onCommand}, {{"option", "command"}},
                  option | command, {"option", "command"}},
        AskedCase{"GestureOfItsOwnOnThePairsKeysWins", {onOption, onCommand, onOptionCommand},
                  {{"option", "command"}}, option | command, {"optionCommand"}},
        AskedCase{"InactiveGestureIsNeverAsked", {{"option", option, false}}, {}, option, {}},
        AskedCase{"InactiveGestureTakesNoPartInPairs", {{"option", option, false}, onCommand}, {{"option", "command"}},
                  option | command, {}},
        AskedCase{"GestureWithoutKeysTakesNoPartInPairs", {{"none", 0, true}, onCommand}, {{"none", "command"}},
                  command, {"command"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TogetherCase {
    const char* name;
    std::vector<Entry> entries;
    Pair pair;
    std::optional<std::uint64_t> keys;
    friend void PrintTo(const TogetherCase& c, std::ostream* os) { *os << c.name; }
};

class KeysTogether : public testing::TestWithParam<TogetherCase> {};

TEST_P(KeysTogether, ArePresentOnlyWhenTheSecondAddsAKey) {
    const TogetherCase& c = GetParam();
    EXPECT_EQ(KeyGestureRules::keysTogether(c.pair, c.entries), c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeysTogether,
    testing::Values(
        TogetherCase{"TwoKeysMakeBoth", {onOption, onCommand}, {"option", "command"}, option | command},
        TogetherCase{"SecondOverlappingTheFirstAddsItsNewKey", {onOption, onOptionCommand},
                     {"option", "optionCommand"}, option | command},
        TogetherCase{"SecondWithinTheFirstAddsNothing", {onOption, onOptionCommand}, {"optionCommand", "option"},
                     std::nullopt},
        TogetherCase{"EqualKeysAddNothing", {onOption, {"other", option, true}}, {"option", "other"}, std::nullopt},
        TogetherCase{"InactivePartnerHasNoKeys", {onOption, {"command", command, false}}, {"option", "command"},
                     std::nullopt},
        TogetherCase{"UnknownPartnerHasNoKeys", {onOption}, {"option", "command"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
