// Tests of the boards notice texts: the list of boards, show and roll requests, and sights.
#include "CommonCore/Notices/BoardsNotice.h"

#include "CommonCore/Suite/Suite.h"

#include <gtest/gtest.h>

#include <tuple>
#include <unordered_set>

namespace ulv {
namespace {

using BoardsNotice::Board;
using BoardsNotice::Roll;
using BoardsNotice::Sight;
using Boards = std::vector<Board>;

const Board work{"b1", 4, "Work", "teal", Sight::shown, {101, 102}, 800, 600};

Board withHolds(std::vector<std::uint32_t> holds) {
    return Board{"b1", 4, "Work", "teal", Sight::shown, std::move(holds), 800, 600};
}

Board withSize(std::int64_t width, std::int64_t height) {
    return Board{"b1", 4, "Work", "teal", Sight::shown, {101, 102}, width, height};
}

TEST(BoardsNotice, NamesFollowTheBoardsAppIdentifier) {
    const std::string app = Suite::gorrish();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {BoardsNotice::name(), app + ".boards"},
        {BoardsNotice::ask(), app + ".boards-ask"},
        {BoardsNotice::show(), app + ".boards-show"},
        {BoardsNotice::roll(), app + ".boards-roll"},
        {BoardsNotice::checkName(), app + ".boards.check"},
        {BoardsNotice::checkAsk(), app + ".boards-ask.check"},
        {BoardsNotice::checkShow(), app + ".boards-show.check"},
        {BoardsNotice::checkRoll(), app + ".boards-roll.check"},
    };
    for (const auto& [made, expected] : cases) EXPECT_EQ(made, expected);
}

struct SightCase {
    Sight sight;
    std::string code;
    bool rolledUp;
    bool inView;
};

TEST(BoardsNotice, SightsHaveTheirCodesAndQualities) {
    const std::vector<SightCase> cases = {
        {Sight::shown, "s", false, true},           {Sight::rolledUp, "r", true, true},
        {Sight::hidden, "h", false, false},         {Sight::hiddenRolledUp, "hr", true, false},
        {Sight::tabNotShowing, "t", false, false},  {Sight::tabRolledUp, "tr", true, false},
    };
    ASSERT_EQ(BoardsNotice::allCases.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(BoardsNotice::allCases[i], c.sight) << c.code;
        EXPECT_EQ(BoardsNotice::rawValue(c.sight), c.code);
        EXPECT_EQ(BoardsNotice::fromRaw(c.code), c.sight) << c.code;
        EXPECT_EQ(BoardsNotice::isRolledUp(c.sight), c.rolledUp) << c.code;
        EXPECT_EQ(BoardsNotice::isInView(c.sight), c.inView) << c.code;
    }
}

TEST(BoardsNotice, SightCodesMustMatchExactly) {
    for (const char* raw : {"H", "", "S", "rh", "hr ", "q"}) EXPECT_EQ(BoardsNotice::fromRaw(raw), std::nullopt) << raw;
}

TEST(BoardsNotice, NegativeSizesAreRaisedToZero) {
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>> cases = {
        {-5, 600, 0, 600}, {800, -1, 800, 0}, {-1, -1, 0, 0}, {0, 0, 0, 0}, {800, 600, 800, 600},
    };
    for (const auto& [width, height, keptWidth, keptHeight] : cases) {
        const Board board = withSize(width, height);
        EXPECT_EQ(board.width, keptWidth);
        EXPECT_EQ(board.height, keptHeight);
    }
}

struct WriteCase {
    Boards boards;
    std::string text;
};

TEST(BoardsNotice, WritesListsThatReadBackUnchanged) {
    const std::vector<WriteCase> cases = {
        {{}, "v2;"},
        {{work}, "v2;b1:4:s:teal:101+102:800x600:Work"},
        {{Board{"b1", 4, "A:B", "teal", Sight::rolledUp, {7}, 10, 20}}, "v2;b1:4:r:teal:7:10x20:A%3AB"},
        {{Board{"b2", 5, "Name", "teal", Sight::hiddenRolledUp, {}, 0, 0}}, "v2;b2:5:hr:teal::0x0:Name"},
        {{Board{"b3", 6, "", "", Sight::tabRolledUp, {1, 2, 3}, -4, 3}}, "v2;b3:6:tr::1+2+3:0x3:"},
        {{work, Board{"b9", 9, "50%, done; ok", "ff8800", Sight::tabNotShowing, {}, 1, 1}},
         "v2;b1:4:s:teal:101+102:800x600:Work,b9:9:t:ff8800::1x1:50%25%2C done%3B ok"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoardsNotice::text(c.boards), c.text);
        EXPECT_EQ(BoardsNotice::read(c.text), c.boards) << c.text;
    }
}

struct ReadCase {
    std::optional<std::string> text;
    std::optional<Boards> boards;
};

TEST(BoardsNotice, ReadsListsDroppingOnlyDamagedBoards) {
    const std::vector<ReadCase> cases = {
        {"v2;", Boards{}},
        {"v2;x;b1:4:s:teal:101+102:800x600:Work", Boards{work}},
        {"v02;b1:4:s:teal:101+102:800x600:Work,,", Boards{work}},
        {"v2;b1:4:s:teal:101++abc+102:800x600:Work", Boards{work}},
        {"v2;b1:4:s:teal:+101+-3+4294967296+102+:800x600:Work", Boards{work}},
        {"v2;b1:4:s:teal:101+102:800x:Work", Boards{withSize(0, 0)}},
        {"v2;b1:4:s:teal:101+102:800x600x5:Work", Boards{withSize(0, 0)}},
        {"v2;b1:4:s:teal:101+102:abcx600:Work", Boards{withSize(0, 0)}},
        {"v2;b1:4:s:teal:101+102:-5x600:Work", Boards{withSize(0, 600)}},
        {"v2;b1:4:s:teal:101+102:x800xx600x:Work", Boards{withSize(800, 600)}},
        {"v2;b1:4:s:teal:101+102::Work", Boards{withSize(0, 0)}},
        {"v2;b1:4:s:teal::800x600:Work", Boards{withHolds({})}},
        {"v2;b1:4:s:teal:101+102:800x600:W%6Frk", Boards{}},
        {"v2;b1:4:q:teal:101:800x600:Work,b1:4:s:teal:101+102:800x600:Work", Boards{work}},
        {"v2;:4:s:teal:101:800x600:Work,b1:4:s:teal:101+102:800x600:Work", Boards{work}},
        {"v2;b1::s:teal:101:800x600:Work,b1:4:s:teal:101+102:800x600:Work", Boards{work}},
        {"v2;b1:four:s:teal:101:800x600:Work,b1:4:s:teal:101+102:800x600:Work", Boards{work}},
        {"v2;b1:4:s:teal:101:800x600,b1:4:s:teal:101+102:800x600:Work", Boards{work}},
        {"v2;b1:4:s:teal:101:800x600:Work:x,b1:4:s:teal:101+102:800x600:Work", Boards{work}},
        {"v1;b1:4:s:teal:101:800x600:Work", std::nullopt},
        {"v2", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BoardsNotice::read(c.text), c.boards) << c.text.value_or("(absent)");
}

struct ShowCase {
    std::optional<std::string> text;
    std::optional<std::string> id;
};

TEST(BoardsNotice, ReadsShowRequestsNamingOneBoard) {
    const std::vector<ShowCase> cases = {
        {"v2;b1", "b1"},
        {"v2;asks;b1", "b1"},
        {"v2;", std::nullopt},
        {"v2;b1,b2", std::nullopt},
        {"v2;b1:u", std::nullopt},
        {"v1;b1", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BoardsNotice::readShow(c.text), c.id) << c.text.value_or("(absent)");
    EXPECT_EQ(BoardsNotice::showText("b1"), "v2;b1");
}

struct RollCase {
    std::optional<std::string> text;
    std::optional<Roll> roll;
};

TEST(BoardsNotice, ReadsRollRequestsWithTheirDirection) {
    const std::vector<RollCase> cases = {
        {"v2;b1:u", Roll{"b1", true}},
        {"v2;b1:d", Roll{"b1", false}},
        {"v2;x;b1:d", Roll{"b1", false}},
        {"v2;b1:x", std::nullopt},
        {"v2;b1:U", std::nullopt},
        {"v2;b1", std::nullopt},
        {"v2;:u", std::nullopt},
        {"v2;b1:u:d", std::nullopt},
        {"v2;b1:", std::nullopt},
        {"v1;b1:u", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BoardsNotice::readRoll(c.text), c.roll) << c.text.value_or("(absent)");
}

TEST(BoardsNotice, WritesRollRequestsThatReadBack) {
    for (const Roll& roll : {Roll{"b1", true}, Roll{"b1", false}, Roll{"board-7", true}}) {
        const std::string text = BoardsNotice::rollText(roll.id, roll.up);
        EXPECT_EQ(text, "v2;" + roll.id + (roll.up ? ":u" : ":d"));
        EXPECT_EQ(BoardsNotice::readRoll(text), roll);
    }
}

TEST(BoardsNotice, BoardsMatchInASetOnlyWhenEveryFieldIsEqual) {
    const std::unordered_set<Board> set = {work};
    EXPECT_TRUE(set.contains(Board{"b1", 4, "Work", "teal", Sight::shown, {101, 102}, 800, 600}));
    const Boards others = {
        Board{"b2", 4, "Work", "teal", Sight::shown, {101, 102}, 800, 600},
        Board{"b1", 5, "Work", "teal", Sight::shown, {101, 102}, 800, 600},
        Board{"b1", 4, "Play", "teal", Sight::shown, {101, 102}, 800, 600},
        Board{"b1", 4, "Work", "red", Sight::shown, {101, 102}, 800, 600},
        Board{"b1", 4, "Work", "teal", Sight::hidden, {101, 102}, 800, 600},
        Board{"b1", 4, "Work", "teal", Sight::shown, {102, 101}, 800, 600},
        Board{"b1", 4, "Work", "teal", Sight::shown, {101, 102}, 600, 800},
    };
    for (const Board& other : others) EXPECT_FALSE(set.contains(other)) << BoardsNotice::text({other});
}

} // namespace
} // namespace ulv
