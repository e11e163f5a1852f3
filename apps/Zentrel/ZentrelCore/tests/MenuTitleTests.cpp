// Menu titles as the toolkits publish them, compared as the menu rules read them.
#include "ZentrelCore/Menus/MenuTitle.h"

#include <gtest/gtest.h>

namespace ulv::zentrel {
namespace {

TEST(MenuTitle, SurroundingBlanksAndMnemonicMarksAreTakenOff) {
    const struct {
        const char* published;
        const char* plain;
    } cases[] = {
        {"New Window", "New Window"},
        {"New Window   ", "New Window"},
        {"\tNew Window\n", "New Window"},
        {"\u00A0New Window\u00A0", "New Window"},
        {"_File", "File"},
        {"&New Window", "New Window"},
        {"New _Window  ", "New Window"},
        {"Save && Close", "Save & Close"},
        {"snake__case", "snake_case"},
        {"New Window\u2026", "New Window\u2026"},
        {"Trailing mark_", "Trailing mark_"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuTitle::plain(c.published), c.plain) << '"' << c.published << '"';
}

}  // namespace
}  // namespace ulv::zentrel
