// The roll-up feature's switches as stored, what is live from them, the permission it reports, its
// status-menu items and the texts of its page's button and its tour step.
#include "ShadingCore/Feature/ShadingSwitches.h"
#include "ShadingCore/Feature/ShadingTexts.h"

#include "CommonCore/Keys/EventFlags.h"
#include "TestSupport/KeysPrinting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ulv {
namespace {

using Stored = std::map<std::string, Plist, std::less<>>;
using ShadingTexts::MenuLine;
using Action = MenuLine::Action;
constexpr std::uint64_t shiftControl = EventFlags::shift | EventFlags::control;

ShadingSwitches loaded(const Stored& stored) {
    return ShadingSwitches::load([&](std::string_view key) -> std::optional<Plist> {
        auto found = stored.find(key);
        if (found == stored.end()) return std::nullopt;
        return found->second;
    });
}

TEST(ShadingSwitches, EverySwitchIsOnUnlessStoredOffAndThePlaceIsTheTitleBarUnlessAnywhere) {
    EXPECT_EQ(loaded({}), ShadingSwitches{});
    const ShadingSwitches off = loaded({{"enabled", Plist(false)},
                                        {"shadeOnTitleBarClick", Plist(false)},
                                        {"shortcutOn", Plist(false)},
                                        {"allShortcutOn", Plist(false)},
                                        {"matchTitleBarColour", Plist(false)},
                                        {"clickPlace", Plist("anywhere")}});
    EXPECT_FALSE(off.enabled || off.shadeOnTitleBarClick || off.shortcutOn || off.allShortcutOn ||
                 off.matchTitleBarColour);
    EXPECT_EQ(off.clickPlace, ClickPlace::anywhere);

    // Another type reads as on, an unknown place as the title bar.
    const ShadingSwitches odd = loaded({{"enabled", Plist(0)}, {"shortcutOn", Plist("false")},
                                        {"clickPlace", Plist("Anywhere")}});
    EXPECT_TRUE(odd.enabled);
    EXPECT_TRUE(odd.shortcutOn);
    EXPECT_EQ(odd.clickPlace, ClickPlace::titleBar);
    EXPECT_EQ(loaded({{"clickPlace", Plist(1)}}).clickPlace, ClickPlace::titleBar);
}

struct StateCase {
    const char* name;
    ShadingSwitches switches;
    bool suspended;
    ShadingState state;
};

TEST(ShadingState, NothingIsLiveWhileTheFeatureIsOffOrStandsDownAndEachTriggerFollowsItsSwitch) {
    ShadingSwitches noClick;
    noClick.shadeOnTitleBarClick = false;
    ShadingSwitches noShortcuts;
    noShortcuts.shortcutOn = false;
    noShortcuts.allShortcutOn = false;
    ShadingSwitches off;
    off.enabled = false;
    const std::vector<StateCase> cases = {
        {"fresh install", {}, false, {true, true, true, true}},
        {"the app switched off", {}, true, {false, false, false, false}},
        {"the feature off", off, false, {false, false, false, false}},
        {"the click off", noClick, false, {true, false, true, true}},
        {"both shortcuts off", noShortcuts, false, {true, true, false, false}},
        {"both shortcuts off, standing down", noShortcuts, true, {false, false, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(ShadingState::of(c.switches, c.suspended), c.state) << c.name;
}

TEST(ShadingState, ScreenRecordingIsMissingOnlyWhileColoursAreToMatchWithoutIt) {
    EXPECT_EQ(shadingMissingPermission(true, false), "screen recording");
    EXPECT_EQ(shadingMissingPermission(true, true), std::nullopt);
    EXPECT_EQ(shadingMissingPermission(false, false), std::nullopt);
    EXPECT_EQ(shadingMayPictureTheScreen(true, true), true);
    EXPECT_EQ(shadingMayPictureTheScreen(false, true), true);
    EXPECT_EQ(shadingMayPictureTheScreen(true, false), false);
    EXPECT_EQ(shadingMayPictureTheScreen(false, false), std::nullopt);
}

struct MenuCase {
    const char* name;
    ShadingSwitches switches;
    TriggerKeys keys;
    bool active;
    bool granted;
    std::size_t rolledUp;
    std::vector<MenuLine> lines;
};

TEST(ShadingMenu, TitlesCarryTheShortcutsAndTheItemsFollowTheSwitchesAndTheRolledUpWindows) {
    TriggerKeys worded;
    worded.hotKey = {49, EventFlags::control | EventFlags::option, "Space"};
    worded.allKey = {122, 0, "F1"};
    ShadingSwitches shortcutsOff;
    shortcutsOff.shortcutOn = false;
    shortcutsOff.allShortcutOn = false;
    ShadingSwitches plain;
    plain.matchTitleBarColour = false;
    const MenuLine front{Action::toggleFront, "Roll Up / Roll Down Active Window", "w", shiftControl, true};
    const MenuLine all{Action::toggleAll, "Roll Up / Roll Down All Windows    Ctrl+Shift+A", std::nullopt, 0, true};
    const MenuLine allow{Action::allowScreenRecording, "\u26A0\uFE0E Allow Color Matching\u2026", std::nullopt, 0, true};
    auto disabled = [](MenuLine line) {
        line.enabled = false;
        return line;
    };
    const std::vector<MenuCase> cases = {
        {"a fresh install, colours granted", {}, {}, true, true, 0, {front, all}},
        {"colours not granted", {}, {}, true, false, 0, {front, all, allow}},
        {"colour matching off", plain, {}, true, false, 0, {front, all}},
        {"two rolled up",
         {}, {}, true, true, 2,
         {front, all, {Action::unshadeAll, "Roll Down All Windows (2)", std::nullopt, 0, true}}},
        {"inactive: the two triggers are disabled, rolling down is not",
         {}, {}, false, true, 1,
         {disabled(front), disabled(all), {Action::unshadeAll, "Roll Down All Windows (1)", std::nullopt, 0, true}}},
        {"keys named by words",
         {}, worded, true, true, 0,
         {{Action::toggleFront, "Roll Up / Roll Down Active Window    Ctrl+Alt+Space", std::nullopt, 0, true},
          {Action::toggleAll, "Roll Up / Roll Down All Windows    F1", std::nullopt, 0, true}}},
        {"shortcuts off",
         shortcutsOff, worded, true, true, 0,
         {{Action::toggleFront, "Roll Up / Roll Down Active Window", std::nullopt, 0, true},
          {Action::toggleAll, "Roll Up / Roll Down All Windows", std::nullopt, 0, true}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShadingTexts::menu(c.switches, c.keys, c.active, c.granted, c.rolledUp), c.lines) << c.name;
}

TEST(ShadingMenu, TheExpandButtonCountsTheRolledUpWindows) {
    EXPECT_EQ(ShadingTexts::expandButton(0), "Roll Down All Windows");
    EXPECT_EQ(ShadingTexts::expandButton(3), "Roll Down All Windows (3)");
}

struct TourCase {
    const char* name;
    ShadingSwitches switches;
    TriggerKeys keys;
    std::optional<std::string> text;
};

TEST(ShadingTour, TheRollUpStepSaysTheClickOrTheShortcutThatDoesIt) {
    ShadingSwitches anywhere;
    anywhere.clickPlace = ClickPlace::anywhere;
    ShadingSwitches shortcutOnly;
    shortcutOnly.shadeOnTitleBarClick = false;
    ShadingSwitches neither = shortcutOnly;
    neither.shortcutOn = false;
    TriggerKeys byShortcut;
    byShortcut.clickShortcut = SuiteKeys::Keys(SuiteKeys::control | SuiteKeys::option, 1, "S");
    TriggerKeys optionCommand;
    optionCommand.clickModifiers = EventFlags::option | EventFlags::command;
    const std::vector<TourCase> cases = {
        {"held shift and control", {}, {}, "Ctrl+Shift+click the title bar"},
        {"anywhere on the window", anywhere, optionCommand, "Super+Alt+click the window"},
        {"a click shortcut", {}, byShortcut, "Press Ctrl+Alt+S, keep holding Ctrl+Alt and click the title bar"},
        {"the shortcut alone", shortcutOnly, {}, "Click the practice window, then press Ctrl+Shift+W"},
        {"neither", neither, {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ShadingTexts::rollUpForTour(c.switches, c.keys), c.text) << c.name;
}

}  // namespace
}  // namespace ulv
