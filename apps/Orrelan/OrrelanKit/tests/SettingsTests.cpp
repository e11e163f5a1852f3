// Quistel's settings: the defaults, what stored values read as, and which changes write what and
// tell the owner what.
#include "OrrelanKit/Settings/Settings.h"

#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Life/AppInfo.h"

#include "TestSupportKit/WritesKept.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv::orrelan {
namespace {

struct Calls {
    int change = 0;
    int keys = 0;
    void watch(Settings& s) {
        s.onChange = [this] { ++change; };
        s.onKeysChanged = [this] { ++keys; };
    }
};

TEST(OrrelanSettings, FreshDefaults) {
    WritesKept store;
    const Settings s(store);
    EXPECT_TRUE(s.enabled());
    EXPECT_EQ(s.shortcut(), (Shortcut{48, 2, "Tab"}));
    EXPECT_FALSE(s.bringToScreen());
    EXPECT_TRUE(s.focusOnRelease());
    EXPECT_EQ(s.rememberedMode(), Mode::all);
    EXPECT_EQ(s.rememberedWindowsMode(), Mode::all);
    EXPECT_TRUE(s.iconsOnly().empty());
    EXPECT_TRUE(store.writes.empty()) << "reading writes nothing";
}

TEST(OrrelanSettings, StoredShortcutCountsOnlyWhenWholeAndAllowed) {
    struct Case {
        const char* name;
        MemoryStore::Values stored;
        Shortcut read;
    };
    const Shortcut standard{48, 2, "Tab"};
    const Case cases[] = {
        {"whole and allowed", {{"shortcutKeyCode", Plist(49)}, {"shortcutModifiers", Plist(9)}, {"shortcutLabel", Plist("Space")}},
         {49, 9, "Space"}},
        {"modifiers cut to four bits", {{"shortcutKeyCode", Plist(48)}, {"shortcutModifiers", Plist(18)}, {"shortcutLabel", Plist("Tab")}},
         {48, 2, "Tab"}},
        {"no label", {{"shortcutKeyCode", Plist(49)}, {"shortcutModifiers", Plist(9)}}, standard},
        {"no key code", {{"shortcutModifiers", Plist(9)}, {"shortcutLabel", Plist("Space")}}, standard},
        {"no modifiers", {{"shortcutKeyCode", Plist(49)}, {"shortcutLabel", Plist("Space")}}, standard},
        {"key code as text", {{"shortcutKeyCode", Plist("49")}, {"shortcutModifiers", Plist(9)}, {"shortcutLabel", Plist("Space")}},
         standard},
        {"modifiers as a real", {{"shortcutKeyCode", Plist(49)}, {"shortcutModifiers", Plist(9.0)}, {"shortcutLabel", Plist("Space")}},
         standard},
        {"label as a number", {{"shortcutKeyCode", Plist(49)}, {"shortcutModifiers", Plist(9)}, {"shortcutLabel", Plist(7)}},
         standard},
        {"refused: a letter without a guard", {{"shortcutKeyCode", Plist(0)}, {"shortcutModifiers", Plist(4)}, {"shortcutLabel", Plist("A")}},
         standard},
        {"refused: modifiers cut to none", {{"shortcutKeyCode", Plist(0)}, {"shortcutModifiers", Plist(16)}, {"shortcutLabel", Plist("A")}},
         standard},
        {"a function key alone is allowed", {{"shortcutKeyCode", Plist(122)}, {"shortcutModifiers", Plist(0)}, {"shortcutLabel", Plist("F1")}},
         {122, 0, "F1"}},
    };
    for (const auto& c : cases) {
        WritesKept store(c.stored);
        EXPECT_EQ(Settings(store).shortcut(), c.read) << c.name;
        EXPECT_TRUE(store.writes.empty()) << c.name << ": the stored values stay as they were";
    }
}

TEST(OrrelanSettings, SwitchesAndModesReadOnlyValuesOfTheirKind) {
    struct Case {
        const char* name;
        MemoryStore::Values stored;
        bool enabled, bring, release;
        Mode mode, windowsMode;
    };
    const Case cases[] = {
        {"stored Booleans and modes",
         {{"enabled", Plist(false)}, {"bringToScreen", Plist(true)}, {"focusOnRelease", Plist(false)},
          {"mode", Plist("Boards")}, {"windowsMode", Plist("Dock")}},
         false, true, false, Mode::boards, Mode::dock},
        {"numbers and texts are no Booleans",
         {{"enabled", Plist(0)}, {"bringToScreen", Plist("YES")}, {"focusOnRelease", Plist(0.0)}},
         true, false, true, Mode::all, Mode::all},
        {"a mode that is no raw value, or not a text",
         {{"mode", Plist("all")}, {"windowsMode", Plist(2)}}, true, false, true, Mode::all, Mode::all},
        {"every raw value", {{"mode", Plist("Desktop")}, {"windowsMode", Plist("All")}}, true, false, true,
         Mode::desktop, Mode::all},
    };
    for (const auto& c : cases) {
        WritesKept store(c.stored);
        const Settings s(store);
        EXPECT_EQ(s.enabled(), c.enabled) << c.name;
        EXPECT_EQ(s.bringToScreen(), c.bring) << c.name;
        EXPECT_EQ(s.focusOnRelease(), c.release) << c.name;
        EXPECT_EQ(s.rememberedMode(), c.mode) << c.name;
        EXPECT_EQ(s.rememberedWindowsMode(), c.windowsMode) << c.name;
    }
}

TEST(OrrelanSettings, IconsOnlyReadsAListOfTextsOrNothing) {
    WritesKept listed({{"iconsOnly", Plist::array({Plist("org.a"), Plist("org.b")})}});
    EXPECT_EQ(Settings(listed).iconsOnly(), (std::vector<std::string>{"org.a", "org.b"}));
    WritesKept mixed({{"iconsOnly", Plist::array({Plist("org.a"), Plist(3)})}});
    EXPECT_TRUE(Settings(mixed).iconsOnly().empty());
}

TEST(OrrelanSettings, EveryChangeWritesAndOnlyRealKeyChangesRegisterAgain) {
    WritesKept store;
    Settings s(store);
    Calls calls;
    calls.watch(s);

    s.setEnabled(true);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"enabled"}));
    EXPECT_EQ(calls.change, 1);
    EXPECT_EQ(calls.keys, 0) << "the same value only writes and refreshes";
    s.setEnabled(false);
    s.setEnabled(true);
    EXPECT_EQ(calls.keys, 2) << "off and on register again each time";

    store.writes.clear();
    s.setBringToScreen(false);
    s.setFocusOnRelease(false);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"bringToScreen", "focusOnRelease"}));
    EXPECT_EQ(calls.keys, 2);
    EXPECT_FALSE(s.focusOnRelease());
    EXPECT_EQ(Settings(store).focusOnRelease(), false) << "written as it was set";
}

TEST(OrrelanSettings, SettingTheShortcut) {
    WritesKept store;
    Settings s(store);
    Calls calls;
    calls.watch(s);

    EXPECT_EQ(s.setShortcut(SuiteKeys::Keys(2, 48, std::string("Tab"))), std::nullopt);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"shortcutKeyCode", "shortcutModifiers", "shortcutLabel"}))
        << "the same shortcut again writes the three keys";
    EXPECT_EQ(calls.change, 1);
    EXPECT_EQ(calls.keys, 0) << "but registers nothing again";

    EXPECT_EQ(s.setShortcut(SuiteKeys::Keys(3 | 16, 49)), std::nullopt);
    EXPECT_EQ(s.shortcut(), (Shortcut{49, 3, SuiteKeys::label(49, std::nullopt)})) << "cut to four bits, labelled";
    EXPECT_EQ(calls.keys, 1);
    EXPECT_EQ(Settings(store).shortcut(), s.shortcut()) << "read back as written";

    store.writes.clear();
    const auto refusal = s.setShortcut(SuiteKeys::Keys(4, 0, std::string("A")));
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(*refusal, *ShortcutRule::refusal(SuiteKeys::Keys(4, 0, std::string("A"))));
    EXPECT_TRUE(store.writes.empty()) << "a refused shortcut changes nothing";
    EXPECT_EQ(calls.change, 2);
}

TEST(OrrelanSettings, TheHubSetsOnlyTheShowShortcut) {
    WritesKept store;
    Settings s(store);
    Calls calls;
    calls.watch(s);
    auto entry = [](std::string id, int modifiers, std::int64_t keyCode, std::string label) {
        return SuiteKeys::Entry("com.quembly.orrelan", std::move(id), SuiteKeys::Kind::shortcut, modifiers, keyCode,
                                std::move(label), "Show", true, true);
    };
    const auto other = s.setKeys(entry("Orrelan.hide", 2, 48, "Tab"));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(*other, AppInfo::name() + " has no shortcut named Orrelan.hide.");
    EXPECT_TRUE(store.writes.empty());

    EXPECT_EQ(s.setKeys(entry("Orrelan.show", 2, 48, "Tab")), std::nullopt);
    EXPECT_EQ(calls.keys, 0) << "the same keys as now register nothing again";
    EXPECT_EQ(s.setKeys(entry("Orrelan.show", 9, 49, "Space")), std::nullopt);
    EXPECT_EQ(s.shortcut(), (Shortcut{49, 9, "Space"}));
    EXPECT_EQ(calls.keys, 1);
}

TEST(OrrelanSettings, TheWheelWritesBothModesWithoutCallingBack) {
    WritesKept store;
    Settings s(store);
    Calls calls;
    calls.watch(s);
    s.setRememberedModes(Mode::all, Mode::all);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"mode", "windowsMode"})) << "written even when unchanged";
    s.setRememberedModes(Mode::boards, Mode::dock);
    EXPECT_EQ(calls.change + calls.keys, 0);
    const Settings again(store);
    EXPECT_EQ(again.rememberedMode(), Mode::boards);
    EXPECT_EQ(again.rememberedWindowsMode(), Mode::dock);
}

TEST(OrrelanSettings, IconsOnlyKeepsOneOfEachAndRemovesEveryCopy) {
    WritesKept store({{"iconsOnly", Plist::array({Plist("org.a"), Plist("org.b"), Plist("org.a")})}});
    Settings s(store);
    Calls calls;
    calls.watch(s);
    EXPECT_FALSE(s.addToIconsOnly("org.b"));
    EXPECT_FALSE(s.addToIconsOnly(""));
    EXPECT_EQ(calls.change, 0);
    EXPECT_TRUE(s.addToIconsOnly("org.c"));
    EXPECT_EQ(calls.change, 1);
    s.removeFromIconsOnly("org.a");
    EXPECT_EQ(s.iconsOnly(), (std::vector<std::string>{"org.b", "org.c"}));
    EXPECT_EQ(Settings(store).iconsOnly(), s.iconsOnly());
    EXPECT_EQ(calls.change, 2);
}

}  // namespace
}  // namespace ulv::orrelan
