// The keys of gestures and plain shortcuts as the user or the hub changes them: the checks with their
// refusal texts, the setters, the hub's "set-keys", and the entries the app publishes, in their order.
#include "CommonKit/Life/AppInfo.h"
#include "GesturesForTests.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using namespace test;
using SuiteKeys::Keys;

constexpr int sControl = SuiteKeys::control, sOption = SuiteKeys::option, sShift = SuiteKeys::shift,
              sCommand = SuiteKeys::command;
constexpr std::int64_t keyR = 15, keyK = 40, keyF5 = 96;

const Keys optionCommandK(sOption | sCommand, keyK, "K");

class Exchange : public Gestures {
protected:
    void SetUp() override {
        rolling = add(click("Roll"), option, true, true, Keys(sControl | sOption, keyR, "R"));
        holding = add(held("Hold"), command);
        addShortcut("Shading.all", "Roll up all windows", optionCommandK);
        gestures.onKeysChanged = [this] { ++keysChanged; };
    }
    KeyGesture rolling, holding;
    int keysChanged = 0;
};

struct Refusal {
    const char* name;
    std::function<std::optional<std::string>(KeyGestures&)> check;
    std::optional<std::string> said;
    friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
};

class Checks : public Exchange, public testing::WithParamInterface<Refusal> {};

TEST_P(Checks, SayWhyKeysCannotBeTaken) { EXPECT_EQ(GetParam().check(gestures), GetParam().said); }

const KeyGesture roll{"Test", "Roll", KeyGesture::How::click};
const KeyGesture hold{"Test", "Hold", KeyGesture::How::held};
const std::string addModifier =
    "Add a modifier key. Keep it held after pressing the shortcut, then release it to finish.";

INSTANTIATE_TEST_SUITE_P(
    GestureShortcut, Checks,
    testing::Values(
        Refusal{"UnknownGesture", [](auto& g) { return g.checkShortcut(Keys(sControl, keyK, "K"), KeyGesture{"Test", "Nope"}); },
                "Couldn't find that key combination."},
        Refusal{"GestureThatTakesNoShortcut", [](auto& g) { return g.checkShortcut(Keys(sControl, keyK, "K"), hold); },
                "Couldn't find that key combination."},
        Refusal{"NoKeyAtAll", [](auto& g) { return g.checkShortcut(Keys(sControl), roll); },
                "Press a key along with Super, Ctrl or Alt."},
        Refusal{"FunctionKeyWithoutModifiers", [](auto& g) { return g.checkShortcut(Keys(0, keyF5, "F5"), roll); },
                addModifier},
        Refusal{"FunctionKeyWithShiftIsTaken", [](auto& g) { return g.checkShortcut(Keys(sShift, keyF5, "F5"), roll); },
                std::nullopt},
        Refusal{"ItsOwnShortcutAgain", [](auto& g) { return g.checkShortcut(Keys(sControl | sOption, keyR, "R"), roll); },
                std::nullopt},
        Refusal{"APlainShortcutsKeysWhateverTheirLabel",
                [](auto& g) { return g.checkShortcut(Keys(sOption | sCommand, keyK, "k"), roll); },
                "These keys are already used to roll up all windows."},
        Refusal{"SameModifiersWithoutTheKeyAreNoClash",
                [](auto& g) { return g.checkShortcut(Keys(sOption | sCommand, 14, "E"), roll); }, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    PlainShortcut, Checks,
    testing::Values(
        Refusal{"UnknownShortcut", [](auto& g) { return g.checkShortcut(optionCommandK, std::string("Nope")); },
                "Couldn't find that shortcut."},
        Refusal{"ItsOwnKeysAgain", [](auto& g) { return g.checkShortcut(optionCommandK, std::string("Shading.all")); },
                std::nullopt},
        Refusal{"AGesturesShortcut",
                [](auto& g) { return g.checkShortcut(Keys(sControl | sOption, keyR, "R"), std::string("Shading.all")); },
                "These keys are already used by Roll."}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    HeldKeys, Checks,
    testing::Values(Refusal{"UnknownGesture", [](auto& g) { return g.check(option, KeyGesture{"Test", "Nope"}); },
                            "Couldn't find that key combination."},
                    Refusal{"AnotherGesturesKeys", [](auto& g) { return g.check(option, KeyGesture{"Test", "Hold"}); },
                            std::nullopt},
                    Refusal{"TheOtherHeldGesturesKeys",
                            [](auto& g) {
                                g.registerGesture(KeyGesture{"Test", "Peek"}, std::nullopt, [] { return std::string("Peek"); },
                                                  [] { return shift; }, [] { return true; },
                                                  [](Flags) { return std::nullopt; }, [](Flags) {});
                                return g.check(command, KeyGesture{"Test", "Peek"});
                            },
                            "These keys are already used by Hold."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exchange, ShortcutClashWithAnotherGesturesShortcut) {
    auto other = add(click("Other"), shift, true, true, std::nullopt);
    EXPECT_EQ(gestures.checkShortcut(Keys(sControl | sOption, keyR, "Ʀ"), other), "These keys are already used by Roll.");
}

TEST_F(Exchange, PlainShortcutClashesWithAnotherPlainShortcut) {
    addShortcut("Shading.front", "Roll up the front window", Keys(sControl, keyK, "K"));
    EXPECT_EQ(gestures.checkShortcut(optionCommandK, std::string("Shading.front")),
              "These keys are already used to roll up all windows.");
}

TEST_F(Exchange, TheFeaturesOwnRuleSpeaksFirstWithTheFourModifiers) {
    settings["Hold"].objection = "Hold at least two keys.";
    EXPECT_EQ(gestures.check(shift | Qt::KeypadModifier, holding), "Hold at least two keys.");
    EXPECT_EQ(settings["Hold"].ruled, std::vector<Flags>{shift});
    plain["Shading.all"].objection = "Not that one.";
    EXPECT_EQ(gestures.checkShortcut(optionCommandK, std::string("Shading.all")), "Not that one.");
}

TEST_F(Exchange, RefusedKeysAreNotStored) {
    EXPECT_EQ(gestures.setShortcut(optionCommandK, rolling), "These keys are already used to roll up all windows.");
    EXPECT_EQ(gestures.set(option, KeyGesture{"Test", "Nope"}), "Couldn't find that key combination.");
    EXPECT_EQ(gestures.setShortcut(Keys(sControl | sOption, keyR, "R"), std::string("Shading.all")),
              "These keys are already used by Roll.");
    EXPECT_EQ(settings["Roll"].stored + settings["Hold"].stored + plain["Shading.all"].stored, 0);
    EXPECT_EQ(keysChanged, 0);
}

TEST_F(Exchange, TakenKeysAreStoredAndToldOnce) {
    EXPECT_EQ(gestures.set(control | option | Qt::KeypadModifier, holding), std::nullopt);
    EXPECT_EQ(settings["Hold"].keys, control | option);
    EXPECT_EQ(keysChanged, 1);
    EXPECT_EQ(gestures.setShortcut(Keys(sShift, keyF5, "F5"), rolling), std::nullopt);
    EXPECT_EQ(settings["Roll"].shortcut, Keys(sShift, keyF5, "F5"));
    EXPECT_EQ(gestures.setShortcut(Keys(sControl, keyK, "K"), std::string("Shading.all")), std::nullopt);
    EXPECT_EQ(plain["Shading.all"].keys, Keys(sControl, keyK, "K"));
    EXPECT_EQ(keysChanged, 3);
}

TEST_F(Exchange, RegisteringAShortcutIdAgainKeepsTheLaterAtTheEnd) {
    addShortcut("Shading.front", "Roll up the front window", Keys(sControl, keyK, "K"));
    gestures.registerShortcut("Shading.all", "Roll up everything", [] { return Keys(sShift, keyF5, "F5"); },
                              [] { return true; }, [](const Keys&) { return std::nullopt; }, [](const Keys&) {});
    ASSERT_EQ(gestures.shortcuts().size(), 2u);
    EXPECT_EQ(gestures.shortcuts()[1].id, "Shading.all");
    EXPECT_EQ(gestures.shortcuts()[1].what, "Roll up everything");
}

SuiteKeys::Entry request(const std::string& id, int modifiers, std::optional<std::int64_t> keyCode = std::nullopt,
                         std::optional<std::string> label = std::nullopt) {
    return SuiteKeys::Entry("com.quembly.marrowick", id, SuiteKeys::Kind::shortcut, modifiers, keyCode, label, "", true,
                            true);
}

TEST_F(Exchange, HubsSetKeysReachesTheGestureOrTheShortcutByItsId) {
    EXPECT_EQ(gestures.setKeys(request("Test.Hold", sControl | sShift)), std::nullopt);
    EXPECT_EQ(settings["Hold"].keys, control | shift);
    EXPECT_EQ(gestures.setKeys(request("Test.Roll", sCommand | sShift, keyK, "K")), std::nullopt);
    EXPECT_EQ(settings["Roll"].shortcut, Keys(sCommand | sShift, keyK, "K"));
    EXPECT_EQ(gestures.setKeys(request("Shading.all", sControl | sOption, 14, "E")), std::nullopt);
    EXPECT_EQ(plain["Shading.all"].keys, Keys(sControl | sOption, 14, "E"));
    EXPECT_EQ(gestures.setKeys(request("Test.Hold", sCommand, keyK, "K")), "Couldn't find that key combination.");
    EXPECT_EQ(gestures.setKeys(request("Nope", sCommand)), AppInfo::name() + " has no shortcut named Nope.");
    // A plain shortcut asked to take no key: its feature's own rule decides.
    plain["Shading.all"].objection = "Choose a key too.";
    EXPECT_EQ(gestures.setKeys(request("Shading.all", sCommand)), "Choose a key too.");
}

TEST_F(Exchange, SetKeysForAnIdOfBothAGestureAndAShortcutSetsTheGesture) {
    addShortcut("Test.Hold", "Hold something", Keys(sControl, keyK, "K"));
    EXPECT_EQ(gestures.setKeys(request("Test.Hold", sOption | 16 | 32)), std::nullopt);
    EXPECT_EQ(settings["Hold"].keys, option) << "only the four suite bits are read";
    EXPECT_EQ(plain["Test.Hold"].stored, 0);
}

TEST_F(Gestures, PublishedKeysListHeldThenPairsThenClicksThenShortcuts) {
    const std::string app = "com.quembly.fennic";
    add(click("Roll"), option, true, true, Keys(sControl | sOption, keyR, "R"), "Roll up by clicking");
    add(held("Hold"), command, true, true);
    add(held("Peek"), option);
    add(held("Spin"), option, false);
    add(held("Twin"), command);
    add(click("Grab"), control);
    add(held("Up"), shift);
    add(held("Full"), option | shift);
    add(held("Echo"), option);
    gestures.allowTogether(held("Peek"), held("Hold"), "Shading.peekHold", "Peek while holding");
    // Up adds Shift to Peek, but Full has those keys: the pair does not hold and is left out.
    gestures.allowTogether(held("Peek"), held("Up"), std::nullopt, "Peek and lift");
    addShortcut("Shading.all", "Roll up all windows", optionCommandK);
    addShortcut("Shading.front", "Roll up the front window", Keys(sControl, keyK, "K"), false);

    const std::string optionShiftClash = "Peek together with Up and Full both use Alt+Shift.";
    auto entry = [&](std::string id, SuiteKeys::Kind kind, int modifiers, std::optional<std::int64_t> keyCode,
                     std::optional<std::string> label, std::string what, bool changeable, bool on,
                     std::optional<std::string> warning, bool either) {
        SuiteKeys::Entry e(app, std::move(id), kind, modifiers, keyCode, std::move(label), std::move(what), changeable,
                           on, std::move(warning));
        e.either = either;
        return e;
    };
    using K = SuiteKeys::Kind;
    const std::vector<SuiteKeys::Entry> golden{
        entry("Test.Hold", K::held, sCommand, {}, {}, "Hold", true, true, "Hold and Twin both use Super.", true),
        entry("Test.Peek", K::held, sOption, {}, {}, "Peek", true, true,
              "Peek and Echo both use Alt. " + optionShiftClash, false),
        entry("Test.Spin", K::held, sOption, {}, {}, "Spin", true, false, {}, false),
        entry("Test.Twin", K::held, sCommand, {}, {}, "Twin", true, true, "Hold and Twin both use Super.", false),
        entry("Test.Up", K::held, sShift, {}, {}, "Up", true, true, optionShiftClash, false),
        entry("Test.Full", K::held, sOption | sShift, {}, {}, "Full", true, true, optionShiftClash, false),
        entry("Test.Echo", K::held, sOption, {}, {}, "Echo", true, true, "Peek and Echo both use Alt.", false),
        entry("Shading.peekHold", K::held, sOption | sCommand, {}, {}, "Peek while holding", false, true, {}, false),
        entry("Test.Roll", K::shortcut, sControl | sOption, keyR, "R", "Roll up by clicking", true, true, {}, true),
        entry("Test.Grab", K::click, sControl, {}, {}, "Grab", true, true, {}, false),
        entry("Shading.all", K::shortcut, sOption | sCommand, keyK, "K", "Roll up all windows", true, true, {}, false),
        entry("Shading.front", K::shortcut, sControl, keyK, "K", "Roll up the front window", true, false, {}, false),
    };
    const auto published = gestures.suiteKeys(app);
    ASSERT_EQ(published.size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(published[i], golden[i]) << "entry " << i;
}

}  // namespace
}  // namespace ulv
