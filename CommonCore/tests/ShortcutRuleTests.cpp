// Which key combinations may be shortcuts, and which take a key away from every other app.
#include "CommonCore/Keys/ShortcutRule.h"

#include <gtest/gtest.h>

#include <cctype>

namespace ulv {
namespace {

using SuiteKeys::Keys;
constexpr int ctrl = SuiteKeys::control, opt = SuiteKeys::option, shift = SuiteKeys::shift,
              cmd = SuiteKeys::command;

constexpr std::string_view pressAKey = "Press a key along with Super, Ctrl or Alt.";
constexpr std::string_view keyboardKey = "Choose a keyboard key.";
constexpr std::string_view addModifier = "Add Super, Ctrl or Alt so you can still type this key.";

struct Row {
    std::string_view name;
    Keys keys;
    std::optional<std::string> refusal;
    std::optional<std::string> caution;
};

std::string allAppsNeed(std::string_view display) {
    return "All apps need " + std::string(display) + ". Choose another shortcut.";
}
std::string overrides(std::string_view display) {
    return "Using " + std::string(display) + " here overrides its usual action in every app.";
}

const Row table[] = {
    {"modifiers without a key", Keys(ctrl | opt), std::string(pressAKey), std::nullopt},
    {"nothing at all", Keys(0), std::string(pressAKey), std::nullopt},
    {"key code above the keyboard's", Keys(cmd, 70000), std::string(keyboardKey), std::nullopt},
    {"negative key code", Keys(cmd, -1), std::string(keyboardKey), std::nullopt},
    {"highest key code", Keys(ctrl | opt, 65535), std::nullopt, std::nullopt},
    {"F1 alone", Keys(0, 122, "F1"), std::nullopt, std::nullopt},
    {"F1 with Shift", Keys(shift, 122, "F1"), std::nullopt, std::nullopt},
    {"F20 with Super", Keys(cmd, 90, "F20"), std::nullopt, std::nullopt},
    {"Shift with A", Keys(shift, 0, "A"), std::string(addModifier), std::nullopt},
    {"a plain key", Keys(0, 40, "K"), std::string(addModifier), std::nullopt},
    {"Esc alone", Keys(0, 53, "Esc"), std::string(addModifier), std::nullopt},
    {"Super with Q", Keys(cmd, 12, "Q"), allAppsNeed("Super+Q"), std::nullopt},
    {"Super with Space", Keys(cmd, 49, "Space"), allAppsNeed("Super+Space"), std::nullopt},
    {"Super with Tab", Keys(cmd, 48, "Tab"), allAppsNeed("Super+Tab"), std::nullopt},
    {"Super with unlabelled A", Keys(cmd, 0), allAppsNeed("Super+Key 0"), std::nullopt},
    {"Super Shift Q", Keys(shift | cmd, 12, "Q"), std::nullopt, overrides("Super+Shift+Q")},
    {"Ctrl Shift Q", Keys(ctrl | shift, 12, "Q"), std::nullopt, std::nullopt},
    {"Alt Q", Keys(opt, 12, "Q"), std::nullopt, overrides("Alt+Q")},
    {"Alt X", Keys(opt, 7, "X"), std::nullopt, overrides("Alt+X")},
    {"Ctrl X", Keys(ctrl, 7, "X"), std::nullopt, overrides("Ctrl+X")},
    {"Super K", Keys(cmd, 40, "K"), std::nullopt, overrides("Super+K")},
    {"Alt Shift K", Keys(opt | shift, 40, "K"), std::nullopt, overrides("Alt+Shift+K")},
    {"Ctrl Shift X", Keys(ctrl | shift, 7, "X"), std::nullopt, std::nullopt},
    {"Ctrl Alt X", Keys(ctrl | opt, 7, "X"), std::nullopt, std::nullopt},
    {"Super Alt X", Keys(opt | cmd, 7, "X"), std::nullopt, std::nullopt},
    {"Super Ctrl Alt Shift X", Keys(15, 7, "X"), std::nullopt, std::nullopt},
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class ShortcutRuleCase : public testing::TestWithParam<Row> {};

TEST_P(ShortcutRuleCase, RefusesOrCautionsAsTheRulesSay) {
    const Row& row = GetParam();
    EXPECT_EQ(ShortcutRule::refusal(row.keys), row.refusal);
    EXPECT_EQ(ShortcutRule::isUsable(row.keys), !row.refusal);
    EXPECT_EQ(ShortcutRule::caution(row.keys), row.caution);
}

INSTANTIATE_TEST_SUITE_P(Combinations, ShortcutRuleCase, testing::ValuesIn(table),
                         [](const testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(ShortcutRule, ARefusedCombinationNeverEarnsACaution) {
    for (std::int64_t keyCode : {0, 12, 40, 53, 122, 70000}) {
        for (int mods = 0; mods <= 15; ++mods) {
            const Keys keys(mods, keyCode);
            if (!ShortcutRule::isUsable(keys)) {
                EXPECT_EQ(ShortcutRule::caution(keys), std::nullopt);
            }
        }
    }
}

}  // namespace
}  // namespace ulv
