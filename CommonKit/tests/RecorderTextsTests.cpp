// What each recorder shows and speaks for the keys set, while recording and while it waits.
#include "CommonKit/Ui/RecorderTexts.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using SuiteKeys::Keys;
using SuiteKeys::Kind;
namespace T = RecorderTexts;

constexpr int control = SuiteKeys::control, option = SuiteKeys::option, shift = SuiteKeys::shift,
              command = SuiteKeys::command;

const Keys none;
const Keys controlOption(control | option);
const Keys controlOptionK(control | option, 40, "K");
const Keys plainF5(0, 96, "F5");
const Keys controlCodeOnly(control, 40);

struct TextCase {
    const char* name;
    std::string shown;
    std::string expected;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class RecorderText : public testing::TestWithParam<TextCase> {};

TEST_P(RecorderText, ReadsAsTheUserIsToSeeOrHearIt) { EXPECT_EQ(GetParam().shown, GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Titles, RecorderText,
    testing::Values(
        TextCase{"ShortcutNotSet", T::shortcutTitle(Kind::shortcut, none), "Click to record\u2026"},
        TextCase{"ShortcutSet", T::shortcutTitle(Kind::shortcut, controlOptionK), "\u2303\u2325K"},
        TextCase{"HeldKindWithoutKeyShowsItsSymbols", T::shortcutTitle(Kind::held, controlOption), "\u2303\u2325"},
        TextCase{"HeldNotSet", T::heldTitle(0, true, ""), "None"},
        TextCase{"ClickNotSet", T::heldTitle(0, true, " + click"), "None + click"},
        TextCase{"HeldWithNames", T::heldTitle(control | option, true, ""), "\u2303\u2325  Control + Option"},
        TextCase{"HeldWithoutNames", T::heldTitle(option | command, false, ""), "\u2325\u2318"},
        TextCase{"ClickWithNames", T::heldTitle(shift, true, " + click"), "\u21E7  Shift + click"},
        TextCase{"HeldIgnoresOtherBits", T::heldTitle(control | 0x40, false, ""), "\u2303"},
        TextCase{"EitherHeld", T::eitherTitle(controlOption, true, ""), "\u2303\u2325  Control + Option"},
        TextCase{"EitherNotSet", T::eitherTitle(none, true, " + click"), "None + click"},
        TextCase{"EitherClickShortcut", T::eitherTitle(Keys(control | option, 15, "R"), true, " + click"),
                 "\u2303\u2325R + click"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Prompts, RecorderText,
    testing::Values(TextCase{"ShortcutNothingDown", T::shortcutPrompt(0).title, "Press the new shortcut\u2026"},
                    TextCase{"ShortcutNothingDownSpoken", T::shortcutPrompt(0).spoken, "Press the new shortcut\u2026"},
                    TextCase{"ShortcutModifiersDown", T::shortcutPrompt(control | option).title, "\u2303\u2325\u2026"},
                    TextCase{"ShortcutModifiersDownSpoken", T::shortcutPrompt(control | option).spoken,
                             "Control Option"},
                    TextCase{"HeldNothingDown", T::heldPrompt(0, true, "").title, "Hold the keys, then release\u2026"},
                    TextCase{"HeldDownShowsTheTitleOfTheSet", T::heldPrompt(control, true, " + click").title,
                             "\u2303  Control + click"},
                    TextCase{"HeldDownSpoken", T::heldPrompt(control | command, true, "").spoken, "Control Command"},
                    TextCase{"EitherNothingDown", T::eitherPrompt(0).spoken, "Hold keys, or press a shortcut\u2026"},
                    TextCase{"EitherDown", T::eitherPrompt(command).title, "\u2318\u2026"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Spoken, RecorderText,
    testing::Values(
        TextCase{"NothingSet", T::spokenKeys(Kind::shortcut, none), "no key combination set"},
        TextCase{"HeldNothingSet", T::spokenKeys(Kind::click, none), "no key combination set"},
        TextCase{"Held", T::spokenKeys(Kind::held, controlOption), "hold Control Option"},
        TextCase{"Click", T::spokenKeys(Kind::click, controlOption), "hold Control Option and click"},
        TextCase{"Shortcut", T::spokenKeys(Kind::shortcut, controlOptionK), "press Control Option K"},
        TextCase{"ShortcutWithoutModifiers", T::spokenKeys(Kind::shortcut, plainF5), "press F5"},
        TextCase{"ShortcutWithoutLabel", T::spokenKeys(Kind::shortcut, controlCodeOnly), "press Control"},
        TextCase{"EitherNothingSet", T::spokenEither(true, none), "no key combination set"},
        TextCase{"EitherHeld", T::spokenEither(false, controlOption), "hold Control Option"},
        TextCase{"EitherShortcut", T::spokenEither(false, controlOptionK), "press Control Option K"},
        TextCase{"EitherClickHeld", T::spokenEither(true, Keys(option)), "hold Option and click"},
        TextCase{"EitherClickShortcut", T::spokenEither(true, Keys(control | option, 15, "R")),
                 "press Control Option R and click"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Waiting, RecorderText,
    testing::Values(
        TextCase{"TitleEndsWithTwoBlanksAndSetting", T::setting(controlOptionK, "press Control Option K").title,
                 "\u2303\u2325K  Setting\u2026"},
        TextCase{"Spoken", T::setting(controlOptionK, "press Control Option K").spoken,
                 "Setting press Control Option K"},
        TextCase{"LabelWithName", T::accessibilityLabel("Roll up", "hold Option"), "Roll up, hold Option"},
        TextCase{"LabelWithoutName", T::accessibilityLabel("", "hold Option"), "hold Option"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
