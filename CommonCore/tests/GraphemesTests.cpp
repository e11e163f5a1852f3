// Counting and cutting texts by the characters a user sees.
#include "CommonCore/Text/Graphemes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ulv {
namespace {

struct Counting {
    const char* name;
    std::string text;
    std::size_t characters;
    std::size_t firstCharacterBytes;
    friend void PrintTo(const Counting& c, std::ostream* os) { *os << c.name; }
};

class GraphemesCount : public testing::TestWithParam<Counting> {};

TEST_P(GraphemesCount, CountsWhatTheUserSees) {
    const Counting& c = GetParam();
    EXPECT_EQ(Graphemes::count(c.text), c.characters);
    EXPECT_EQ(Graphemes::prefixBytes(c.text, 1), c.characters > 0 ? std::optional(c.firstCharacterBytes) : std::nullopt);
    EXPECT_EQ(Graphemes::prefixBytes(c.text, c.characters), c.text.size());
    EXPECT_EQ(Graphemes::prefixBytes(c.text, c.characters + 1), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphemesCount,
    testing::Values(Counting{"Ascii", "abc", 3, 1}, Counting{"Empty", "", 0, 0},
                    Counting{"CombiningAccent", "e\xCC\x81x", 2, 3},
                    Counting{"CrLfIsOne", "\r\nx", 2, 2},
                    Counting{"FlagOfTwoRegionalIndicators", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!", 2, 8},
                    Counting{"FamilyJoinedByZeroWidthJoiners",
                             "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1, 18},
                    Counting{"HangulSyllableFromJamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 1, 9},
                    Counting{"InvalidBytesStandAlone", "\xFF\xFE" "a", 3, 1},
                    Counting{"TruncatedSequenceThenLetter", "\xE2\x81" "a", 3, 1}),
    [](const testing::TestParamInfo<Counting>& info) { return std::string(info.param.name); });

TEST(GraphemesStarts, EachClusterBeginsWhereTheLastEnded) {
    EXPECT_EQ(Graphemes::starts(""), std::vector<std::size_t>{});
    EXPECT_EQ(Graphemes::starts("ab"), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(Graphemes::starts("e\xCC\x81x"), (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(Graphemes::starts("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!"), (std::vector<std::size_t>{0, 8}));
    EXPECT_EQ(Graphemes::starts("\r\n\xFF"), (std::vector<std::size_t>{0, 2}));
}

TEST(GraphemesPrefix, NoCharactersIsNoBytes) { EXPECT_EQ(Graphemes::prefixBytes("abc", 0), 0u); }

}  // namespace
}  // namespace ulv
