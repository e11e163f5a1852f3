// Full upper-casing of texts, one-to-many mappings included, and lower-casing a first letter.
#include "CommonCore/Text/UpperCase.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

TEST(UpperCase, UpperCasesEveryScalarWithItsFullMapping) {
    struct Row {
        std::string_view text;
        std::optional<std::string_view> upper;
    };
    const Row table[] = {
        {"", ""},
        {"a", "A"},
        {"Ab1;", "AB1;"},
        {"\u00DF", "SS"},                       // sharp s
        {"stra\u00DFe", "STRASSE"},
        {"\uFB01", "FI"},                       // the fi ligature
        {"\u0149", "\u02BCN"},                  // n preceded by apostrophe
        {"\u0390", "\u0399\u0308\u0301"},       // iota with dialytika and tonos
        {"\u00E9", "\u00C9"},
        {"\u01C6", "\u01C4"},                   // dz with caron
        {"\u044F", "\u042F"},                   // Cyrillic ya
        {"\u4E2D", "\u4E2D"},                   // no case
        {"\xC3", std::nullopt},                 // truncated sequence
        {"a\xFF", std::nullopt},
        {"\xED\xA0\x80", std::nullopt},         // an encoded surrogate
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.text));
        auto upper = upperCased(row.text);
        ASSERT_EQ(upper.has_value(), row.upper.has_value());
        if (upper) {
            EXPECT_EQ(*upper, *row.upper);
        }
    }
}

TEST(UpperCase, LowerCasesEveryScalarAndComposes) {
    const std::pair<std::string_view, std::string_view> table[] = {
        {"", ""},
        {"Deep Sky CODE", "deep sky code"},
        {"E\u0301TE\u0301", "\u00E9t\u00E9"},  // decomposed capitals come out as one composed spelling
        {"\u00C9T\u00C9", "\u00E9t\u00E9"},
        {"\u0416\u4E2D", "\u0436\u4E2D"},
        {"A\xFF" "B", "a\xFF" "b"},  // a broken byte stays where it was
    };
    for (const auto& [text, lowered] : table) EXPECT_EQ(lowerCased(text), lowered) << text;
}

TEST(UpperCase, LowerCasesTheFirstLetterAlone) {
    const std::pair<std::string_view, std::string_view> table[] = {
        {"", ""},
        {"Roll up the front window", "roll up the front window"},
        {"roll Up", "roll Up"},
        {"Étendre All", "étendre All"},  // a first letter of two bytes
        {"1 Window", "1 Window"},
        {"ÿWindow", "ÿWindow"},  // not text: left alone
    };
    for (const auto& [text, lowered] : table) EXPECT_EQ(firstLowerCased(text), lowered) << text;
}

}  // namespace
}  // namespace ulv
