// Modifier symbols and names, key labels, and how a key combination shows.
#include "CommonCore/Keys/EventFlags.h"
#include "CommonCore/Keys/SuiteKeys.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace ulv {
namespace {

using SuiteKeys::Keys;
using SuiteKeys::Kind;

TEST(SuiteKeys, ShownAndSpokenNamesFollowTableOrderAndIgnoreOtherBits) {
    struct Row {
        std::int64_t modifiers;
        std::string_view shown, names;
    };
    const Row table[] = {
        {0, "", ""},
        {1, "Ctrl", "Ctrl"},
        {2, "Alt", "Alt"},
        {4, "Shift", "Shift"},
        {8, "Super", "Super"},
        {6, "Alt+Shift", "Alt Shift"},
        {9, "Super+Ctrl", "Super Ctrl"},
        {12, "Super+Shift", "Super Shift"},
        {15, "Super+Ctrl+Alt+Shift", "Super Ctrl Alt Shift"},
        {16, "", ""},
        {31, "Super+Ctrl+Alt+Shift", "Super Ctrl Alt Shift"},
        {-1, "Super+Ctrl+Alt+Shift", "Super Ctrl Alt Shift"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.modifiers);
        EXPECT_EQ(SuiteKeys::shown(row.modifiers), row.shown);
        EXPECT_EQ(SuiteKeys::names(row.modifiers, " "), row.names);
    }
    EXPECT_EQ(SuiteKeys::names(3, "+"), "Ctrl+Alt");
}

TEST(SuiteKeys, FixedLabelsWinOverWhatTheKeyTypes) {
    struct Row {
        std::int64_t keyCode;
        std::string_view label;
    };
    const Row table[] = {
        {49, "Space"},  {36, "Return"},  {48, "Tab"},      {51, "Delete"},    {53, "Esc"},
        {76, "Enter"},  {123, "\u2190"}, {124, "\u2192"},  {125, "\u2193"},   {126, "\u2191"},
        {122, "F1"},    {120, "F2"},     {99, "F3"},       {118, "F4"},       {96, "F5"},
        {97, "F6"},     {98, "F7"},      {100, "F8"},      {101, "F9"},       {109, "F10"},
        {103, "F11"},   {111, "F12"},    {105, "F13"},     {107, "F14"},      {113, "F15"},
        {106, "F16"},   {64, "F17"},     {79, "F18"},      {80, "F19"},       {90, "F20"},
        {115, "Home"},  {119, "End"},    {116, "Page Up"}, {121, "Page Down"}, {117, "Forward Delete"},
        {114, "Help"},
    };
    ASSERT_EQ(std::size(table), 36u);
    for (const auto& row : table) {
        SCOPED_TRACE(row.keyCode);
        EXPECT_EQ(SuiteKeys::label(row.keyCode, "x"), row.label);
        EXPECT_EQ(SuiteKeys::label(row.keyCode, std::nullopt), row.label);
    }
    EXPECT_EQ(SuiteKeys::escapeKeyCode, 53);
}

TEST(SuiteKeys, OtherKeysShowWhatTheyTypeUpperCasedOrTheirCode) {
    struct Row {
        std::int64_t keyCode;
        std::optional<std::string_view> typed;
        std::string_view label;
    };
    const Row table[] = {
        {0, "a", "A"},
        {40, "k", "K"},
        {50, std::nullopt, "Key 50"},
        {50, "", "Key 50"},
        {10, "\u00DF", "SS"},           // full upper-casing, one scalar to two
        {33, "\u00E9", "\u00C9"},
        {41, ";", ";"},
        {42, "\t", "Key 42"},           // control character
        {43, " ", "Key 43"},            // blank
        {44, "a b", "Key 44"},          // a blank anywhere spoils it
        {45, "\uF704", "Key 45"},       // the platform's private-use function-key range
        {46, "\uF8FF", "Key 46"},
        {47, "\uF6FF", "\uF6FF"},       // just below that range
        {39, "\xFF", "Key 39"},         // not UTF-8
        {-3, std::nullopt, "Key -3"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.keyCode);
        EXPECT_EQ(SuiteKeys::label(row.keyCode, row.typed), row.label);
    }
}

TEST(SuiteKeys, KeysKeepOnlyTheFourModifierBits) {
    EXPECT_EQ(Keys(31).modifiers, 15);
    EXPECT_EQ(Keys(16, 0).modifiers, 0);
    EXPECT_EQ(Keys(31, 12, "Q"), Keys(15, 12, "Q"));
}

TEST(SuiteKeys, DisplayIsTheDesktopsNamesThenLabelOrKeyCode) {
    struct Row {
        Keys keys;
        std::string_view display;
    };
    const Row table[] = {
        {Keys(SuiteKeys::control | SuiteKeys::shift, 13, "W"), "Ctrl+Shift+W"},
        {Keys(SuiteKeys::option, 48, "Tab"), "Alt+Tab"},
        {Keys(SuiteKeys::command, 46, "M"), "Super+M"},
        {Keys(SuiteKeys::modifiers, 13, "W"), "Super+Ctrl+Alt+Shift+W"},
        {Keys(SuiteKeys::control | SuiteKeys::option, 49, "Space"), "Ctrl+Alt+Space"},
        {Keys(SuiteKeys::command | SuiteKeys::shift, 40, "K"), "Super+Shift+K"},
        {Keys(SuiteKeys::control | SuiteKeys::option), "Ctrl+Alt"},
        {Keys(SuiteKeys::command | SuiteKeys::control, 40), "Super+Ctrl+Key 40"},
        {Keys(0, 122, "F1"), "F1"},
        {Keys(0), ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.display));
        EXPECT_EQ(row.keys.display(), row.display);
    }
}

TEST(SuiteKeys, AShownCombinationIsTheDesktopsWordsJoinedByPlus) {
    struct Row {
        Keys keys;
        std::string_view text;
    };
    const Row table[] = {
        {Keys(SuiteKeys::control | SuiteKeys::shift, 13, "W"), "Ctrl+Shift+W"},
        {Keys(SuiteKeys::option, 48, "Tab"), "Alt+Tab"},
        {Keys(SuiteKeys::control | SuiteKeys::option | SuiteKeys::command), "Super+Ctrl+Alt"},
        {Keys(SuiteKeys::command | SuiteKeys::control, 40), "Super+Ctrl+Key 40"},
        {Keys(0, 122, "F1"), "F1"},
        {Keys(0), ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.text));
        EXPECT_EQ(row.keys.display(), row.text);
    }
    EXPECT_EQ(SuiteKeys::names(SuiteKeys::modifiers, " "), "Super Ctrl Alt Shift");
}

TEST(SuiteKeys, KeysAreEqualAndHashedOverAllThreeFields) {
    const Keys a(8, 40, "K");
    std::unordered_set<Keys> set{a, Keys(8, 40, "K"), Keys(8, 40), Keys(8, 41, "K"), Keys(9, 40, "K")};
    EXPECT_EQ(set.size(), 4u);
    EXPECT_NE(a, Keys(8, 40, "k"));
}

TEST(SuiteKeys, KindsReadOnlyTheirThreeRawValues) {
    ASSERT_EQ(SuiteKeys::allKinds.size(), 3u);
    const std::pair<Kind, std::string_view> table[] = {
        {Kind::held, "held"}, {Kind::click, "click"}, {Kind::shortcut, "shortcut"}};
    for (std::size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(SuiteKeys::allKinds[i], table[i].first);
        EXPECT_EQ(SuiteKeys::rawValue(table[i].first), table[i].second);
        EXPECT_EQ(SuiteKeys::kindFromRaw(table[i].second), table[i].first);
    }
    for (std::string_view raw : {"hold", "Held", "", "shortcut "}) EXPECT_EQ(SuiteKeys::kindFromRaw(raw), std::nullopt);
}

TEST(SuiteKeys, EventFlagsAndSuiteBitsCarryTheFourModifiersOnly) {
    struct Row {
        std::uint64_t flags;
        int bits;
    };
    const Row table[] = {
        {0, 0},
        {0x20000, SuiteKeys::shift},
        {0x40000, SuiteKeys::control},
        {0x80000, SuiteKeys::option},
        {0x100000, SuiteKeys::command},
        {0x60000, SuiteKeys::shift | SuiteKeys::control},
        {0x1e0000, SuiteKeys::modifiers},
    };
    for (const Row& row : table) {
        EXPECT_EQ(EventFlags::suiteKeys(row.flags), row.bits) << row.flags;
        EXPECT_EQ(EventFlags::fromSuiteKeys(row.bits), row.flags) << row.bits;
    }
    // Caps lock, the keypad and the function-key flag are no modifiers; nor are suite bits above 8.
    EXPECT_EQ(EventFlags::suiteKeys(0x10000 | 0x200000 | 0x800000), 0);
    EXPECT_EQ(EventFlags::cut(0x10000 | 0x40000 | 0x800000), 0x40000u);
    EXPECT_EQ(EventFlags::fromSuiteKeys(0x30 | SuiteKeys::command), 0x100000u);
}

}  // namespace
}  // namespace ulv
