// Reading the trigger keys back from what is stored: defaults, refused and missing values, and the
// fallback of the active-window shortcut with what the page and the log say of it.
#include "ShadingCore/Keys/TriggerKeys.h"

#include "CommonCore/Keys/EventFlags.h"
#include "TestSupport/KeysPrinting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ulv {
namespace {

using Stored = std::map<std::string, Plist, std::less<>>;
constexpr std::uint64_t shift = EventFlags::shift, control = EventFlags::control, option = EventFlags::option,
                        command = EventFlags::command;
constexpr std::uint64_t shiftControl = shift | control;
constexpr std::uint64_t capsLock = 0x10000, function = 0x800000;

TriggerKeys loaded(const Stored& stored) {
    return TriggerKeys::load([&](std::string_view key) -> std::optional<Plist> {
        auto found = stored.find(key);
        if (found == stored.end()) return std::nullopt;
        return found->second;
    });
}

FlagShortcut shortcut(std::int64_t code, std::uint64_t flags, std::string label) { return {code, flags, std::move(label)}; }

TEST(TriggerKeys, NothingStoredGivesShiftControlClickAndShortcutsWAndA) {
    const TriggerKeys keys = loaded({});
    EXPECT_EQ(keys.clickModifiers, 0x60000u);
    EXPECT_EQ(keys.hotKey, shortcut(13, 0x60000, "W"));
    EXPECT_FALSE(keys.hotKeyWasReplaced);
    EXPECT_EQ(keys.allKey, shortcut(0, 0x60000, "A"));
    EXPECT_EQ(keys.clickShortcut, std::nullopt);
    EXPECT_EQ(keys, TriggerKeys{});
    EXPECT_EQ(keys.hotKey.keys(), SuiteKeys::Keys(SuiteKeys::control | SuiteKeys::shift, 13, "W"));
}

struct ClickCase {
    const char* name;
    Stored stored;
    std::uint64_t clickModifiers;
};

TEST(TriggerKeys, ClickModifiersAreCutToTheFourAndNeverEmpty) {
    const std::vector<ClickCase> cases = {
        {"option and command", {{"clickModifiers", Plist(option | command)}}, option | command},
        {"caps lock cut away", {{"clickModifiers", Plist(control | capsLock)}}, control},
        {"only a function-key flag", {{"clickModifiers", Plist(function)}}, shiftControl},
        {"zero", {{"clickModifiers", Plist(0)}}, shiftControl},
        {"negative", {{"clickModifiers", Plist(-1)}}, shiftControl},
        {"a text", {{"clickModifiers", Plist("262144")}}, shiftControl},
        {"a real", {{"clickModifiers", Plist(262144.0)}}, shiftControl},
    };
    for (const auto& c : cases) EXPECT_EQ(loaded(c.stored).clickModifiers, c.clickModifiers) << c.name;
}

struct HotKeyCase {
    const char* name;
    Stored stored;
    FlagShortcut hotKey;
    bool replaced;
};

TEST(TriggerKeys, ARefusedActiveWindowShortcutIsReplacedByShiftControlWAndSaysSo) {
    const std::vector<HotKeyCase> cases = {
        {"stored whole",
         {{"hotKeyCode", Plist(40)}, {"hotKeyModifiers", Plist(option | command)}, {"hotKeyLabel", Plist("K")}},
         shortcut(40, option | command, "K"), false},
        {"no modifiers: refused",
         {{"hotKeyCode", Plist(40)}, {"hotKeyModifiers", Plist(0)}, {"hotKeyLabel", Plist("K")}},
         shortcut(13, shiftControl, "W"), true},
        {"modifiers that cut to none: refused", {{"hotKeyModifiers", Plist(capsLock)}}, shortcut(13, shiftControl, "W"),
         true},
        {"shift alone: refused", {{"hotKeyCode", Plist(40)}, {"hotKeyModifiers", Plist(shift)}},
         shortcut(13, shiftControl, "W"), true},
        {"command with a key every app needs: refused", {{"hotKeyCode", Plist(6)}, {"hotKeyModifiers", Plist(command)}},
         shortcut(13, shiftControl, "W"), true},
        {"a function key needs no modifier", {{"hotKeyCode", Plist(122)}, {"hotKeyModifiers", Plist(0)}, {"hotKeyLabel", Plist("F1")}},
         shortcut(122, 0, "F1"), false},
        {"a code without its label reads \"?\"", {{"hotKeyCode", Plist(40)}, {"hotKeyModifiers", Plist(control | option)}},
         shortcut(40, control | option, "?"), false},
        {"modifiers without a code keep W", {{"hotKeyModifiers", Plist(control | option)}},
         shortcut(13, control | option, "W"), false},
        {"a code of another type counts as none", {{"hotKeyCode", Plist("40")}, {"hotKeyModifiers", Plist(option | command)}},
         shortcut(13, option | command, "W"), false},
        {"modifiers of another type are the default",
         {{"hotKeyCode", Plist(40)}, {"hotKeyModifiers", Plist(true)}, {"hotKeyLabel", Plist("K")}},
         shortcut(40, shiftControl, "K"), false},
        {"a key code out of range: refused", {{"hotKeyCode", Plist(70000)}}, shortcut(13, shiftControl, "W"), true},
    };
    for (const auto& c : cases) {
        const TriggerKeys keys = loaded(c.stored);
        EXPECT_EQ(keys.hotKey, c.hotKey) << c.name;
        EXPECT_EQ(keys.hotKeyWasReplaced, c.replaced) << c.name;
    }
    EXPECT_EQ(TriggerKeys::replacedNote, "The saved shortcut is unavailable. The default shortcut is active.");
    EXPECT_EQ(TriggerKeys::replacedLine, "the saved keyboard shortcut cannot be used; Ctrl+Shift+W is in its place");
}

struct AllKeyCase {
    const char* name;
    Stored stored;
    FlagShortcut allKey;
};

TEST(TriggerKeys, TheAllWindowsShortcutIsTakenOnlyWholeAndAllowedElseSilentlyShiftControlA) {
    const std::vector<AllKeyCase> cases = {
        {"stored whole", {{"allKeyCode", Plist(11)}, {"allKeyModifiers", Plist(control | option)}, {"allKeyLabel", Plist("B")}},
         shortcut(11, control | option, "B")},
        {"without its label", {{"allKeyCode", Plist(11)}, {"allKeyModifiers", Plist(control | option)}},
         shortcut(11, control | option, "?")},
        {"modifiers missing", {{"allKeyCode", Plist(11)}, {"allKeyLabel", Plist("B")}}, shortcut(0, shiftControl, "A")},
        {"code missing", {{"allKeyModifiers", Plist(control | option)}}, shortcut(0, shiftControl, "A")},
        {"refused", {{"allKeyCode", Plist(11)}, {"allKeyModifiers", Plist(shift)}, {"allKeyLabel", Plist("B")}},
         shortcut(0, shiftControl, "A")},
        {"modifiers negative", {{"allKeyCode", Plist(11)}, {"allKeyModifiers", Plist(-262144)}},
         shortcut(0, shiftControl, "A")},
        {"caps lock cut away", {{"allKeyCode", Plist(11)}, {"allKeyModifiers", Plist(control | capsLock)}},
         shortcut(11, control, "?")},
    };
    for (const auto& c : cases) {
        const TriggerKeys keys = loaded(c.stored);
        EXPECT_EQ(keys.allKey, c.allKey) << c.name;
        EXPECT_FALSE(keys.hotKeyWasReplaced) << c.name;
    }
}

struct ClickShortcutCase {
    const char* name;
    Stored stored;
    std::optional<SuiteKeys::Keys> clickShortcut;
};

TEST(TriggerKeys, AClickShortcutCountsOnlyWhenSwitchedOnWithACodeAModifierAndNoRefusal) {
    const int controlOption = SuiteKeys::control | SuiteKeys::option;
    const std::vector<ClickShortcutCase> cases = {
        {"stored whole",
         {{"clickShortcut", Plist(true)}, {"clickShortcutCode", Plist(1)}, {"clickShortcutModifiers", Plist(controlOption)},
          {"clickShortcutLabel", Plist("S")}},
         SuiteKeys::Keys(controlOption, 1, "S")},
        {"an empty label is none",
         {{"clickShortcut", Plist(true)}, {"clickShortcutCode", Plist(1)}, {"clickShortcutModifiers", Plist(controlOption)},
          {"clickShortcutLabel", Plist("")}},
         SuiteKeys::Keys(controlOption, 1)},
        {"only the lowest four bits",
         {{"clickShortcut", Plist(true)}, {"clickShortcutCode", Plist(1)}, {"clickShortcutModifiers", Plist(0x30 | controlOption)}},
         SuiteKeys::Keys(controlOption, 1)},
        {"switched off",
         {{"clickShortcut", Plist(false)}, {"clickShortcutCode", Plist(1)}, {"clickShortcutModifiers", Plist(controlOption)}},
         std::nullopt},
        {"the switch of another type", {{"clickShortcut", Plist(1)}, {"clickShortcutCode", Plist(1)}, {"clickShortcutModifiers", Plist(controlOption)}},
         std::nullopt},
        {"no code", {{"clickShortcut", Plist(true)}, {"clickShortcutModifiers", Plist(controlOption)}}, std::nullopt},
        {"a code but no modifiers", {{"clickShortcut", Plist(true)}, {"clickShortcutCode", Plist(1)}}, std::nullopt},
        {"a function key alone passes the rule but holds no modifier",
         {{"clickShortcut", Plist(true)}, {"clickShortcutCode", Plist(122)}}, std::nullopt},
        {"refused: shift alone",
         {{"clickShortcut", Plist(true)}, {"clickShortcutCode", Plist(1)}, {"clickShortcutModifiers", Plist(SuiteKeys::shift)}},
         std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(loaded(c.stored).clickShortcut, c.clickShortcut) << c.name;
}

TEST(TriggerKeys, HeldKeysForTheClickNeedOneOfTheFourModifiers) {
    EXPECT_EQ(TriggerKeys::clickModifiersRefusal(function), "Hold at least one modifier key.");
    EXPECT_EQ(TriggerKeys::clickModifiersRefusal(0), "Hold at least one modifier key.");
    EXPECT_EQ(TriggerKeys::clickModifiersRefusal(shift), std::nullopt);
    EXPECT_EQ(TriggerKeys::clickModifiersRefusal(command | capsLock), std::nullopt);
}

}  // namespace
}  // namespace ulv
