// Tests of the rules every notice text shares: escaping, the version header and marker segments.
#include "CommonCore/Notices/NoticeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

struct EscapeCase {
    std::string plain;
    std::string written;
};

TEST(NoticeText, EscapesTheFourSeparatorsAndReadsThemBack) {
    const std::vector<EscapeCase> cases = {
        {"", ""},
        {"Plans", "Plans"},
        {"A,B:C;D%E", "A%2CB%3AC%3BD%25E"},
        {"%25", "%2525"},
        {";;", "%3B%3B"},
        {"Été ✓ 100", "Été ✓ 100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoticeText::escaped(c.plain), c.written) << c.plain;
        EXPECT_EQ(NoticeText::unescaped(NoticeText::escaped(c.plain)), c.plain) << c.plain;
    }
}

struct UnescapeCase {
    std::string written;
    std::optional<std::string> plain;
};

TEST(NoticeText, UnescapesOnlyTheFourSequencesInEitherCase) {
    const std::vector<UnescapeCase> cases = {
        {"a%2cb", "a,b"},
        {"a%2Cb", "a,b"},
        {"%3a%3b%25", ":;%"},
        {"%3A%3B", ":;"},
        {"a%41", std::nullopt},
        {"a%2", std::nullopt},
        {"a%", std::nullopt},
        {"%%", std::nullopt},
        {"%20", std::nullopt},
        {"%2G", std::nullopt},
        {"%252C", "%2C"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NoticeText::unescaped(c.written), c.plain) << c.written;
}

struct HeaderCase {
    std::optional<std::string> text;
    std::int64_t version;
    bool reads;
    std::vector<std::string> markers;
    std::string body;
};

TEST(NoticeText, ReadsTheVersionHeaderAndMarkerSegments) {
    const std::vector<HeaderCase> cases = {
        {"v1;", 1, true, {}, ""},
        {"v1;7:3:h:Plans", 1, true, {}, "7:3:h:Plans"},
        {"v01;body", 1, true, {}, "body"},
        {"v2;body", 2, true, {}, "body"},
        {"v1;asks;5:6", 1, true, {"asks"}, "5:6"},
        {"v1;asks;", 1, true, {"asks"}, ""},
        {"v1;;x;;body", 1, true, {"", "x", ""}, "body"},
        {"v1;x;asks;", 1, true, {"x", "asks"}, ""},
        {"v2;body", 1, false, {}, ""},
        {"v1", 1, false, {}, ""},
        {"v;body", 1, false, {}, ""},
        {"vx;body", 1, false, {}, ""},
        {"v1x;body", 1, false, {}, ""},
        {"v-1;body", 1, false, {}, ""},
        {"v99999999999999999999;", 1, false, {}, ""},
        {"x1;body", 1, false, {}, ""},
        {"V1;body", 1, false, {}, ""},
        {" v1;body", 1, false, {}, ""},
        {"", 1, false, {}, ""},
        {std::nullopt, 1, false, {}, ""},
    };
    for (const auto& c : cases) {
        const auto contents = NoticeText::body(c.text, c.version);
        const std::string label = c.text.value_or("(absent)");
        ASSERT_EQ(contents.has_value(), c.reads) << label;
        if (!contents) continue;
        EXPECT_EQ(std::string(contents->body), c.body) << label;
        EXPECT_EQ(std::vector<std::string>(contents->markers.begin(), contents->markers.end()), c.markers) << label;
    }
}

struct NumberCase {
    std::string piece;
    std::optional<std::uint32_t> unsignedValue;
    std::optional<std::int64_t> integer;
};

TEST(NoticeText, ReadsWholeDecimalNumbersOnly) {
    const std::vector<NumberCase> cases = {
        {"0", 0u, 0},
        {"12", 12u, 12},
        {"007", 7u, 7},
        {"4294967295", 4294967295u, 4294967295},
        {"4294967296", std::nullopt, 4294967296},
        {"-3", std::nullopt, -3},
        {"+3", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"4x", std::nullopt, std::nullopt},
        {" 4", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoticeText::readUInt32(c.piece), c.unsignedValue) << c.piece;
        EXPECT_EQ(NoticeText::readInteger(c.piece), c.integer) << c.piece;
    }
}

struct SplitCase {
    std::string text;
    bool keepEmpty;
    std::vector<std::string> pieces;
};

TEST(NoticeText, SplitsKeepingEmptyPiecesOnlyWhenAsked) {
    const std::vector<SplitCase> cases = {
        {"a:b:c", true, {"a", "b", "c"}},
        {"a::c:", true, {"a", "", "c", ""}},
        {"a::c:", false, {"a", "c"}},
        {"", true, {""}},
        {"", false, {}},
        {":", false, {}},
    };
    for (const auto& c : cases) {
        const auto pieces = NoticeText::split(c.text, ':', c.keepEmpty);
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces) << c.text;
    }
}

} // namespace
} // namespace ulv
