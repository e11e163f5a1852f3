// The filter line: the placeholder, or the typed text with its count.
#include "OrrelanCore/Session/FilterField.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

TEST(FilterField, PlaceholderOrTypedTextWithCount) {
    struct Row {
        std::string typed;
        int shown, of;
        bool boards;
        std::string text;
        bool isPlaceholder;
        std::optional<std::string> count;
    };
    const Row table[] = {
        {"", 0, 0, true, "Type to filter boards", true, std::nullopt},
        {"", 4, 9, false, "Type to filter windows", true, std::nullopt},
        {"ter", 3, 12, false, "ter", false, "3 of 12"},
        {"wo", 6, 14, true, "wo", false, "6 of 14"},
        {"x", 0, 0, false, "x", false, "0 of 0"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        const FilterField field(row.typed, row.shown, row.of, row.boards);
        EXPECT_EQ(field.text, row.text);
        EXPECT_EQ(field.isPlaceholder, row.isPlaceholder);
        EXPECT_EQ(field.count, row.count);
        EXPECT_EQ(field.boards, row.boards);
        EXPECT_EQ(field.showsHeading(), !row.isPlaceholder);
    }
    EXPECT_FALSE(FilterField("ter", 3, 12).boards);
    EXPECT_EQ(FilterField::heading, "Filter");
    EXPECT_EQ(FilterField::placeholder(true), "Type to filter boards");
    EXPECT_EQ(FilterField::placeholder(false), "Type to filter windows");
}

TEST(FilterField, EqualOnlyWhenEveryFieldIs) {
    EXPECT_EQ(FilterField("a", 1, 2), FilterField("a", 1, 2));
    EXPECT_NE(FilterField("a", 1, 2), FilterField("a", 1, 3));
    EXPECT_NE(FilterField("", 0, 0, true), FilterField("", 0, 0, false));
    EXPECT_NE(FilterField("Type to filter windows", 0, 0), FilterField("", 0, 0));  // a typed text is no placeholder
}

}  // namespace
}  // namespace ulv
