// The registry of gestures without a display: registering, asking with the keys held, the gesture a
// shortcut began, standing down, look-ups by identifier, and the names of the modifiers.
#include "FeaturesSharedKit/Keys/KeyNames.h"
#include "GesturesForTests.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using namespace test;
using Set = std::unordered_set<KeyGesture>;

class Registry : public Gestures {};

TEST_F(Registry, NoModifiersOrOnlyOtherFlagsAskNothing) {
    auto g = add(held("hold"), option);
    EXPECT_EQ(gestures.asked(Flags()), Set());
    EXPECT_EQ(gestures.asked(Qt::KeypadModifier | Qt::GroupSwitchModifier), Set());
    EXPECT_EQ(gestures.asked(option | Qt::KeypadModifier), Set{g}) << "other flags are masked away";
}

TEST_F(Registry, ClickGesturesAreNeverAskedByHeldKeys) {
    add(click("click"), option);
    EXPECT_EQ(gestures.asked(option), Set());
    EXPECT_TRUE(gestures.heldEntries().empty());
}

TEST_F(Registry, SettingsChangesCountAtTheNextAsk) {
    auto g = add(held("hold"), option);
    EXPECT_EQ(gestures.asked(option), Set{g});
    settings["hold"].keys = command;
    EXPECT_EQ(gestures.asked(option), Set());
    EXPECT_EQ(gestures.asked(command), Set{g});
    settings["hold"].active = false;
    EXPECT_EQ(gestures.asked(command), Set());
}

TEST_F(Registry, PairedGesturesAreAskedTogether) {
    auto a = add(held("a"), option);
    auto b = add(held("b"), command);
    gestures.allowTogether(a, b, std::nullopt, "Both");
    EXPECT_EQ(gestures.asked(option | command), (Set{a, b}));
    EXPECT_EQ(gestures.pairs().at(0).id, "Test.a+Test.b");
    EXPECT_EQ(gestures.heldUses(option | command), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Registry, RegisteringAGestureAgainKeepsOneAtTheEndWithTheLaterOperations) {
    auto first = add(held("first"), option);
    add(held("second"), command);
    gestures.registerGesture(
        first, "Again", [] { return std::string("again"); }, [] { return control; }, [] { return true; },
        [](Flags) { return std::nullopt; }, [](Flags) {});
    ASSERT_EQ(gestures.registered().size(), 2u);
    EXPECT_EQ(gestures.registered()[1].gesture, first);
    EXPECT_EQ(gestures.registered()[1].what, "Again");
    EXPECT_EQ(gestures.asked(control), Set{first});
    EXPECT_EQ(gestures.asked(option), Set());
}

TEST_F(Registry, WhatDefaultsToTheLabelWhenRegistered) {
    add(held("hold"), option);
    add(held("named"), option, true, false, std::nullopt, "Rolls windows up");
    EXPECT_EQ(gestures.registered()[0].what, "hold");
    EXPECT_EQ(gestures.registered()[1].what, "Rolls windows up");
}

TEST_F(Registry, LookUpsByIdentifierFindTheFirstRegistration) {
    add(held("same"), option | Qt::KeypadModifier, true, false);
    // A click gesture of the same feature and name shares the identifier.
    gestures.registerGesture(
        click("same"), std::nullopt, [] { return std::string("same click"); }, [] { return command; },
        [] { return true; }, [](Flags) { return std::nullopt; }, [](Flags) {},
        [] { return std::optional(SuiteKeys::Keys(SuiteKeys::control, 15, "R")); }, [](const SuiteKeys::Keys&) {});
    EXPECT_EQ(KeyGestures::name(held("same")), "Test.same");
    EXPECT_EQ(gestures.gesture("Test.same"), held("same"));
    EXPECT_EQ(gestures.keys("Test.same"), option) << "masked to the four modifiers";
    EXPECT_EQ(gestures.shortcut("Test.same"), std::nullopt) << "the held one takes no shortcut";
    EXPECT_EQ(gestures.gesture("Test.none"), std::nullopt);
    EXPECT_EQ(gestures.keys("Test.none"), std::nullopt);
}

class Begun : public Gestures {
protected:
    void SetUp() override {
        clicking = add(click("click"), option, true, true, SuiteKeys::Keys(SuiteKeys::control | SuiteKeys::option, 15, "R"));
        gestures.onBegunChanged = [this] { told.push_back("changed"); };
        gestures.onBegun = [this] { told.push_back("begun"); };
    }
    KeyGesture clicking;
    std::vector<std::string> told;
};

TEST_F(Begun, PressingTheShortcutBeginsTheGestureWithItsModifiers) {
    gestures.pressShortcut("Test.click");
    EXPECT_EQ(gestures.keysHeldOn(clicking), control | option);
    EXPECT_EQ(told, (std::vector<std::string>{"changed", "begun"}));
    EXPECT_TRUE(gestures.isBegunShortcutKey(15));
    EXPECT_FALSE(gestures.isBegunShortcutKey(40));
    EXPECT_EQ(gestures.keysHeldOn(held("click")), std::nullopt);
}

TEST_F(Begun, StaysWhileExactlyItsKeysAreHeld) {
    gestures.pressShortcut("Test.click");
    gestures.checkBegun(control | option | Qt::KeypadModifier);
    EXPECT_EQ(gestures.keysHeldOn(clicking), control | option);
    EXPECT_EQ(told.size(), 2u);
}

struct EndCase {
    const char* name;
    std::function<void(KeyGestures&, std::map<std::string, Setting>&)> end;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class BegunEnds : public Begun, public testing::WithParamInterface<EndCase> {};

TEST_P(BegunEnds, ClearsTheGestureAndSaysSo) {
    gestures.pressShortcut("Test.click");
    told.clear();
    GetParam().end(gestures, settings);
    EXPECT_EQ(gestures.keysHeldOn(clicking), std::nullopt);
    EXPECT_EQ(told, std::vector<std::string>{"changed"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, BegunEnds,
    testing::Values(EndCase{"ShiftAdded", [](KeyGestures& g, auto&) { g.checkBegun(control | option | shift); }},
                    EndCase{"OptionReleased", [](KeyGestures& g, auto&) { g.checkBegun(control); }},
                    EndCase{"TurnedOff",
                            [](KeyGestures& g, auto& s) {
                                s["click"].active = false;
                                g.checkBegun(control | option);
                            }},
                    EndCase{"InputInterrupted", [](KeyGestures& g, auto&) { g.endBegun(); }},
                    EndCase{"StandingDown", [](KeyGestures& g, auto&) { g.setStandingDown(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Begun, NothingBegunNothingToldOnInput) {
    gestures.checkBegun(option);
    gestures.endBegun();
    EXPECT_TRUE(told.empty());
}

TEST_F(Begun, BegunGestureAloneIsAskedOnItsKeys) {
    auto other = add(held("other"), control | option);
    EXPECT_EQ(gestures.asked(control | option), Set{other});
    gestures.pressShortcut("Test.click");
    EXPECT_EQ(gestures.asked(control | option), Set{clicking});
    EXPECT_EQ(gestures.asked(option), Set()) << "the click gesture's own held keys ask nothing";
}

TEST_F(Begun, InactiveOrShortcutlessGestureDoesNotBegin) {
    settings["click"].active = false;
    gestures.pressShortcut("Test.click");
    settings["click"].active = true;
    settings["click"].shortcut.reset();
    gestures.pressShortcut("Test.click");
    gestures.pressShortcut("Test.unknown");
    EXPECT_EQ(gestures.begun(), std::nullopt);
    EXPECT_TRUE(told.empty());
}

TEST_F(Begun, StandingDownAsksNothingAndBeginsNothing) {
    add(held("hold"), option);
    std::vector<bool> handled;
    gestures.onStandingDown([&](bool down) { handled.push_back(down); });
    gestures.setStandingDown(true);
    gestures.setStandingDown(true);
    EXPECT_EQ(handled, std::vector<bool>{true});
    EXPECT_EQ(gestures.asked(option), Set());
    gestures.pressShortcut("Test.click");
    EXPECT_EQ(gestures.begun(), std::nullopt);
    gestures.setStandingDown(false);
    EXPECT_EQ(handled, (std::vector<bool>{true, false}));
    EXPECT_EQ(gestures.asked(option), Set{held("hold")});
}

TEST_F(Begun, NoHotKeyBeforeTheOwnerAllowsThem) {
    gestures.registerShortcuts();
    EXPECT_TRUE(gestures.hotKeys().empty());
    EXPECT_TRUE(gestures.shortcutsNotTaken().empty());
}

TEST(KeyNames, SymbolsAndNamesInTheirFixedOrder) {
    const Flags all = control | option | shift | command;
    EXPECT_EQ(KeyNames::shown(all), "Super+Ctrl+Alt+Shift");
    EXPECT_EQ(KeyNames::shown(command | control), "Super+Ctrl");
    EXPECT_EQ(KeyNames::names(shift | option), "Alt + Shift");
    EXPECT_EQ(KeyNames::names(Flags()), "");
    EXPECT_EQ(KeyNames::modifiers, all);
}

TEST(KeyNames, TheXStateCarriesTheFourModifiersAlone) {
    EXPECT_EQ(KeyNames::cgFlags(command | Qt::KeypadModifier), 64);
    EXPECT_EQ(KeyNames::cgFlags(control | option | shift), 4 | 8 | 1);
    // Caps Lock (2) and Num Lock (16) are no modifier of a gesture.
    EXPECT_EQ(KeyNames::held(2 | 16 | 64), command);
}

}  // namespace
}  // namespace ulv
