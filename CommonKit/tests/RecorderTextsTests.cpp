// What each recorder shows and speaks for the keys set, while recording and while it waits.
#include "CommonKit/Ui/Recorders/RecorderTexts.h"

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
        TextCase{"ShortcutSet", T::shortcutTitle(Kind::shortcut, controlOptionK), "Ctrl+Alt+K"},
        TextCase{"HeldKindWithoutKeyShowsItsModifiers", T::shortcutTitle(Kind::held, controlOption), "Ctrl+Alt"},
        TextCase{"HeldNotSet", T::heldTitle(0, true, ""), "None"},
        TextCase{"ClickNotSet", T::heldTitle(0, true, " + click"), "None + click"},
        TextCase{"HeldWithNames", T::heldTitle(control | option, true, ""), "Ctrl+Alt"},
        TextCase{"HeldWithoutNames", T::heldTitle(option | command, false, ""), "Super+Alt"},
        TextCase{"ClickWithNames", T::heldTitle(shift, true, " + click"), "Shift+click"},
        TextCase{"HeldIgnoresOtherBits", T::heldTitle(control | 0x40, false, ""), "Ctrl"},
        TextCase{"EitherHeld", T::eitherTitle(controlOption, true, ""), "Ctrl+Alt"},
        TextCase{"EitherNotSet", T::eitherTitle(none, true, " + click"), "None + click"},
        TextCase{"EitherClickShortcut", T::eitherTitle(Keys(control | option, 15, "R"), true, " + click"),
                 "Ctrl+Alt+R+click"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Prompts, RecorderText,
    testing::Values(TextCase{"ShortcutNothingDown", T::shortcutPrompt(0).title, "Press the new shortcut\u2026"},
                    TextCase{"ShortcutNothingDownSpoken", T::shortcutPrompt(0).spoken, "Press the new shortcut\u2026"},
                    TextCase{"ShortcutModifiersDown", T::shortcutPrompt(control | option).title, "Ctrl+Alt+\u2026"},
                    TextCase{"ShortcutModifiersDownSpoken", T::shortcutPrompt(control | option).spoken,
                             "Ctrl Alt"},
                    TextCase{"HeldNothingDown", T::heldPrompt(0, true, "").title, "Hold the keys, then release\u2026"},
                    TextCase{"HeldDownShowsTheTitleOfTheSet", T::heldPrompt(control, true, " + click").title,
                             "Ctrl+click"},
                    TextCase{"HeldDownSpoken", T::heldPrompt(control | command, true, "").spoken, "Super Ctrl"},
                    TextCase{"EitherNothingDown", T::eitherPrompt(0).spoken, "Hold keys, or press a shortcut\u2026"},
                    TextCase{"EitherDown", T::eitherPrompt(command).title, "Super+\u2026"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Spoken, RecorderText,
    testing::Values(
        TextCase{"NothingSet", T::spokenKeys(Kind::shortcut, none), "no key combination set"},
        TextCase{"HeldNothingSet", T::spokenKeys(Kind::click, none), "no key combination set"},
        TextCase{"Held", T::spokenKeys(Kind::held, controlOption), "hold Ctrl Alt"},
        TextCase{"Click", T::spokenKeys(Kind::click, controlOption), "hold Ctrl Alt and click"},
        TextCase{"Shortcut", T::spokenKeys(Kind::shortcut, controlOptionK), "press Ctrl Alt K"},
        TextCase{"ShortcutWithoutModifiers", T::spokenKeys(Kind::shortcut, plainF5), "press F5"},
        TextCase{"ShortcutWithoutLabel", T::spokenKeys(Kind::shortcut, controlCodeOnly), "press Ctrl"},
        TextCase{"EitherNothingSet", T::spokenEither(true, none), "no key combination set"},
        TextCase{"EitherHeld", T::spokenEither(false, controlOption), "hold Ctrl Alt"},
        TextCase{"EitherShortcut", T::spokenEither(false, controlOptionK), "press Ctrl Alt K"},
        TextCase{"EitherClickHeld", T::spokenEither(true, Keys(option)), "hold Alt and click"},
        TextCase{"EitherClickShortcut", T::spokenEither(true, Keys(control | option, 15, "R")),
                 "press Ctrl Alt R and click"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Waiting, RecorderText,
    testing::Values(
        TextCase{"TitleEndsWithTwoBlanksAndSetting", T::setting(controlOptionK, "press Ctrl Alt K").title,
                 "Ctrl+Alt+K  Setting\u2026"},
        TextCase{"Spoken", T::setting(controlOptionK, "press Ctrl Alt K").spoken,
                 "Setting press Ctrl Alt K"},
        TextCase{"LabelWithName", T::accessibilityLabel("Roll up", "hold Alt"), "Roll up, hold Alt"},
        TextCase{"LabelWithoutName", T::accessibilityLabel("", "hold Alt"), "hold Alt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
