// The log file's line format and the trim rule that keeps a file near its limit.
#include "CommonKit/Life/Log.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

struct TrimCase {
    const char* name;
    std::string content;
    std::size_t limit;
    std::optional<std::string> kept;  // none: the file stays as it is
    friend void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }
};

class LogTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(LogTrim, KeepsTheLaterHalfFromAfterItsFirstLineFeed) {
    const TrimCase& c = GetParam();
    EXPECT_EQ(Log::trimmed(c.content, c.limit), c.kept);
}

TEST(LogTrimOfTheEnd, KeepsNoMoreThanTheEndReadOfAFileFarPastTwiceTheLimit) {
    struct Case {
        const char* what;
        std::string end;
        std::uintmax_t size;
        std::size_t limit;
        std::optional<std::string> kept;
    };
    const Case cases[] = {
        {"within the limit", "aaa\nbbb\n", 8, 8, std::nullopt},
        {"the whole later half read", "bb\nccc", 9, 8, "ccc"},
        {"twice the limit: the later half as a whole read would keep", "aaaa\nbbbbb", 20, 10, "bbbbb"},
        {"far past it: only the end read", "xx\nyyyyyy\n", 1000000, 10, "yyyyyy\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::trimmed(c.end, c.size, c.limit), c.kept) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogTrim,
    testing::Values(
        TrimCase{"ExactlyTheLimitStays", "aaa\nbbb\n", 8, std::nullopt},
        TrimCase{"BelowTheLimitStays", "a\n", 8, std::nullopt},
        TrimCase{"EmptyStays", "", 0, std::nullopt},
        // 9 bytes: the later half is the last 4, "\nccc"; the cut after its line feed keeps "ccc".
        TrimCase{"OneOverTheLimitKeepsAfterTheLineFeedInTheHalf", "aaaaa\nccc", 8, "ccc"},
        // The half "bb\ncc\n" begins on a line start, yet its first line is dropped all the same.
        TrimCase{"HalfOnALineStartStillDropsItsFirstLine", "aa\naa\nbb\ncc\n", 11, "cc\n"},
        TrimCase{"HalfWithoutLineFeedIsKeptWhole", "line one\nxxxxxxxxxxxxxxxxxx", 10, "xxxxxxxxxxxxx"},
        TrimCase{"OnlyLineFeedIsTheLastByteLeavesNothing", "abcdefghijklmn\n", 10, ""},
        // 13 bytes: the half is the last 6, so the line feed at the 7th byte from the end is not in it.
        TrimCase{"OddSizeLeavesTheRemainderOutOfTheHalf", "abcdef\n12\nxyz", 5, "xyz"}),
    [](const testing::TestParamInfo<TrimCase>& info) { return std::string{info.param.name}; });

struct LineCase {
    const char* name;
    std::string prefix;
    std::optional<std::string> party;
    std::string line;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class LogFileLine : public testing::TestWithParam<LineCase> {};

TEST_P(LogFileLine, StampBlankPrefixPartyMessageLineFeed) {
    const LineCase& c = GetParam();
    std::optional<std::string_view> party;
    if (c.party) party = *c.party;
    EXPECT_EQ(Log::fileLine("2026-12-21 05:00:00 +0000", c.prefix, party, "hello"), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogFileLine,
    testing::Values(LineCase{"NoParty", "", std::nullopt, "2026-12-21 05:00:00 +0000 hello\n"},
                    LineCase{"Party", "", "App", "2026-12-21 05:00:00 +0000 [App] hello\n"},
                    LineCase{"PrefixBeforeParty", "P: ", "Shading", "2026-12-21 05:00:00 +0000 P: [Shading] hello\n"},
                    LineCase{"PrefixWithoutParty", "P: ", std::nullopt, "2026-12-21 05:00:00 +0000 P: hello\n"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace ulv
