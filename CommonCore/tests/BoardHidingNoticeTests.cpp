// Tests of the board-hiding notice texts: the list of hidden windows and the show-board request.
#include "CommonCore/Notices/BoardHidingNotice.h"

#include "CommonCore/Suite/Suite.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace ulv {
namespace {

using BoardHidingNotice::Hidden;

TEST(BoardHidingNotice, NamesFollowTheBoardsAppIdentifier) {
    const std::string app = Suite::gorrish();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {BoardHidingNotice::name(), app + ".hidden"},
        {BoardHidingNotice::ask(), app + ".hidden-ask"},
        {BoardHidingNotice::showBoard(), app + ".show-board"},
        {BoardHidingNotice::checkName(), app + ".hidden.check"},
        {BoardHidingNotice::checkAsk(), app + ".hidden-ask.check"},
        {BoardHidingNotice::checkShowBoard(), app + ".show-board.check"},
    };
    for (const auto& [made, expected] : cases) EXPECT_EQ(made, expected);
}

struct WriteCase {
    std::vector<Hidden> hidden;
    std::string text;
};

TEST(BoardHidingNotice, WritesListsThatReadBackUnchanged) {
    const std::vector<WriteCase> cases = {
        {{}, "v1;"},
        {{{7, 3, "Plans", false}}, "v1;7:3:h:Plans"},
        {{{7, 3, "Plans", false}, {8, 3, "", true}}, "v1;7:3:h:Plans,8:3:r:"},
        {{{1, 2, "A,B:C;D%E", true}}, "v1;1:2:r:A%2CB%3AC%3BD%25E"},
        {{{4294967295u, 0, "Zoë", false}}, "v1;4294967295:0:h:Zoë"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoardHidingNotice::text(c.hidden), c.text);
        EXPECT_EQ(BoardHidingNotice::read(c.text), c.hidden) << c.text;
    }
}

struct ReadCase {
    std::optional<std::string> text;
    std::optional<std::vector<Hidden>> hidden;
};

TEST(BoardHidingNotice, ReadsListsDroppingOnlyDamagedItems) {
    const std::vector<Hidden> plans = {{7, 3, "Plans", false}};
    const std::vector<ReadCase> cases = {
        {"v1;", std::vector<Hidden>{}},
        {"v1;,,", std::vector<Hidden>{}},
        {"v01;7:3:h:Plans", plans},
        {"v1;x;7:3:h:Plans", plans},
        {"v1;7:3:h:Plans,bad,8:3:r:", std::vector<Hidden>{{7, 3, "Plans", false}, {8, 3, "", true}}},
        {"v1;7:3:h:a%2cb", std::vector<Hidden>{{7, 3, "a,b", false}}},
        {"v1;7:3:h:a%41", std::vector<Hidden>{}},
        {"v1;7:3:h:a%2", std::vector<Hidden>{}},
        {"v1;7::h:a", std::vector<Hidden>{}},
        {"v1;:3:h:a", std::vector<Hidden>{}},
        {"v1;7:3:x:a", std::vector<Hidden>{}},
        {"v1;7:3:H:a", std::vector<Hidden>{}},
        {"v1;7:3:h:a:b", std::vector<Hidden>{}},
        {"v1;7:3:h", std::vector<Hidden>{}},
        {"v1;-7:3:h:a", std::vector<Hidden>{}},
        {"v1;4294967296:3:h:a", std::vector<Hidden>{}},
        {"v1;7:3:h:a%2cb,9:1:r:Home", std::vector<Hidden>{{7, 3, "a,b", false}, {9, 1, "Home", true}}},
        {"v2;7:3:h:Plans", std::nullopt},
        {"v1", std::nullopt},
        {"x1;7:3:h:Plans", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BoardHidingNotice::read(c.text), c.hidden) << c.text.value_or("(absent)");
}

struct ShowBoardCase {
    std::optional<std::string> text;
    std::optional<std::uint32_t> board;
};

TEST(BoardHidingNotice, ReadsShowBoardRequestsWithoutMarkersOrZero) {
    const std::vector<ShowBoardCase> cases = {
        {"v1;12", 12u},
        {"v01;12", 12u},
        {"v1;4294967295", 4294967295u},
        {"v1;0", std::nullopt},
        {"v1;", std::nullopt},
        {"v1;asks;12", std::nullopt},
        {"v1;;12", std::nullopt},
        {"v1;-3", std::nullopt},
        {"v1;12x", std::nullopt},
        {"v1;4294967296", std::nullopt},
        {"v2;12", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BoardHidingNotice::readShowBoard(c.text), c.board) << c.text.value_or("(absent)");
}

TEST(BoardHidingNotice, WritesShowBoardRequestsThatReadBack) {
    for (std::uint32_t board : {1u, 12u, 4294967295u}) {
        const std::string text = BoardHidingNotice::showBoardText(board);
        EXPECT_EQ(text, "v1;" + std::to_string(board));
        EXPECT_EQ(BoardHidingNotice::readShowBoard(text), board);
    }
}

TEST(BoardHidingNotice, HiddenWindowsMatchInASetOnlyWhenEveryFieldIsEqual) {
    const Hidden base{7, 3, "Plans", false};
    const std::unordered_set<Hidden> set = {base};
    EXPECT_TRUE(set.contains(Hidden{7, 3, "Plans", false}));
    for (const Hidden& other : {Hidden{8, 3, "Plans", false}, Hidden{7, 4, "Plans", false},
                                Hidden{7, 3, "plans", false}, Hidden{7, 3, "Plans", true}})
        EXPECT_FALSE(set.contains(other)) << other.window << ":" << other.board << ":" << other.name;
}

} // namespace
} // namespace ulv
