// Texts compared and searched as the user reads them.
#include "CommonCore/Text/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace ulv {
namespace {

constexpr const char* eComposed = "\u00E9";           // é as one scalar
constexpr const char* eDecomposed = "e\u0301";        // e and a combining acute accent
constexpr const char* flagGermany = "\U0001F1E9\U0001F1EA";
constexpr const char* flagsAustraliaSweden = "\U0001F1E6\U0001F1FA\U0001F1F8\U0001F1EA";
constexpr const char* regionalU = "\U0001F1FA";
constexpr const char* regionalS = "\U0001F1F8";

TEST(UnicodeText, CanonicallyEquivalentSpellingsAreOneText) {
    struct Row {
        std::string a, b;
        bool equal;
    };
    const Row table[] = {
        {"Caf" + std::string(eComposed), "Caf" + std::string(eDecomposed), true},
        {"Angstr\u00F6m", "Angstro\u0308m", true},
        {"\u212B", "\u00C5", true},             // the angstrom sign is canonically the letter
        {"caf\u00E9", "Caf\u00E9", false},      // letter case is not folded
        {"\uFB01", "fi", false},                // a compatibility ligature is another text
        {"", "", true},
        {"\xFF", "\xFF", true},                 // broken bytes equal themselves only
        {"\xFF", "\xFE", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.a + " / " + row.b);
        EXPECT_EQ(UnicodeText::canonicallyEqual(row.a, row.b), row.equal);
        EXPECT_EQ(UnicodeText::canonicallyEqual(row.b, row.a), row.equal);
    }
}

TEST(UnicodeText, ContainmentFoldsCaseAndSpellingButNeverSplitsACharacter) {
    struct Row {
        const char* name;
        std::string text, part;
        bool found;
    };
    const Row table[] = {
        {"letter case", "Terminal", "TERM", true},
        {"composed in decomposed", "Caf" + std::string(eDecomposed), eComposed, true},
        {"decomposed in composed", "Caf" + std::string(eComposed), eDecomposed, true},
        {"upper-case accented", "CAF\u00C9", "caf" + std::string(eDecomposed), true},
        {"sharp s folds to ss", "Stra\u00DFe", "STRASSE", true},
        {"bare letter is not its accented form", "Caf" + std::string(eDecomposed), "Cafe", false},
        {"combining mark alone", "q\u0303", "\u0303", false},
        {"base of an uncomposable pair", "q\u0303x", "q", false},
        {"flag found whole", std::string("go ") + flagGermany, flagGermany, true},
        {"flag not across two flags", flagsAustraliaSweden, std::string(regionalU) + regionalS, false},
        {"one indicator not in a flag", flagGermany, "\U0001F1E9", false},
        {"empty part", "anything", "", true},
        {"absent", "Mail", "Notes", false},
        {"broken bytes searched as bytes", "ab\xFF" "cd", "\xFF" "c", true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UnicodeText::containsIgnoringCase(row.text, row.part), row.found);
    }
}

TEST(UnicodeText, FoldingDropsCaseAndOnRequestTheAccents) {
    struct Row {
        const char* name;
        std::string text;
        std::string keepingAccents, ignoringAccents;
    };
    const Row table[] = {
        {"letter case", "Sketch Pad", "sketch pad", "sketch pad"},
        {"composed accents", "R\u00C9SUM\u00C9", "r\u00E9sum\u00E9", "resume"},
        {"decomposed accents", "Re\u0301sume\u0301", "r\u00E9sum\u00E9", "resume"},
        {"sharp s", "Stra\u00DFe", "strasse", "strasse"},
        {"the angstrom sign", "\u212B", "\u00E5", "a"},
        {"no case", "\u4E2D\u6587", "\u4E2D\u6587", "\u4E2D\u6587"},
        {"empty", "", "", ""},
        {"broken bytes kept", "A\xFF", "A\xFF", "A\xFF"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UnicodeText::folded(row.text), row.keepingAccents);
        EXPECT_EQ(UnicodeText::folded(row.text, true), row.ignoringAccents);
    }
}

TEST(UnicodeText, WhitespaceIsEveryKindOfBlankAndBreak) {
    for (std::int32_t blank : {0x20, 0x09, 0x0A, 0x0D, 0x85, 0xA0, 0x2003, 0x2028, 0x2029, 0x3000}) {
        EXPECT_TRUE(UnicodeText::isWhitespace(blank)) << blank;
    }
    for (std::int32_t other : {0x61, 0x2D, 0x5F, 0x200B, 0x00AD, 0x0301}) EXPECT_FALSE(UnicodeText::isWhitespace(other)) << other;
}

TEST(UnicodeText, AlphanumericsAreTheLetterMarkAndNumberCategories) {
    struct Row {
        std::int32_t scalar;
        bool alphanumeric;
    };
    const Row table[] = {
        {'a', true}, {'Z', true}, {'7', true}, {0x00E9, true}, {0x0301, true}, {0x0416, true},
        {0x4E2D, true}, {0x0663, true}, {0x2167, true}, {0x00BD, true},
        {' ', false}, {',', false}, {'-', false}, {0x1F600, false}, {0x0009, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.scalar);
        EXPECT_EQ(UnicodeText::isAlphanumeric(row.scalar), row.alphanumeric);
    }
}

}  // namespace
}  // namespace ulv
