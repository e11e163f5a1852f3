// The boards app's lists of hidden windows over a local notice center: which posters count, what is
// said, and what a list left by a boards app that quit holds.
#include "ShadingKit/Boards/HeldByBoards.h"

#include "CommonCore/Notices/BoardHidingNotice.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

constexpr std::int32_t boardsPid = 4100;
constexpr std::int32_t otherPid = 4200;

class HeldByBoardsTests : public ::testing::Test {
protected:
    HeldByBoardsTests()
        : held(HeldByBoards::Seams{
              .center = &center,
              .say = [this](const LogMessage& m) { said.push_back(m.text()); },
              .posters = NoticePosters::Seams::atOnce(
                  [](const std::string& sender) -> std::optional<SuitePeer::Token> {
                      if (sender == ":1.boards") return SuitePeer::tokenFor(boardsPid, 1, 0);
                      if (sender == ":1.other") return SuitePeer::tokenFor(otherPid, 1, 0);
                      return std::nullopt;
                  },
                  [](const SuitePeer::Token& poster) -> NoticePosters::Problem {
                      if (SuitePeer::holderOf(poster)->pid == boardsPid) return std::nullopt;
                      return "it runs from no bundle of the programs that may post it";
                  }),
              .boardsRuns = [this] { return boardsRunning; },
              .name = "test.hidden",
              .ask = "test.hidden-ask",
          }) {
        asks = center.onMain("test.hidden-ask", std::nullopt, [this](const Notification&) { ++asked; });
    }

    void announce(const std::vector<std::uint32_t>& windows, const std::string& sender = ":1.boards") {
        std::vector<BoardHidingNotice::Hidden> hidden;
        for (std::uint32_t w : windows) hidden.push_back({w, 3, "Plans", false});
        center.post(Notification{"test.hidden", BoardHidingNotice::text(hidden), std::nullopt, sender});
    }

    LocalNotificationCenter center;
    std::vector<std::string> said;
    bool boardsRunning = true;
    int asked = 0;
    HeldByBoards held;
    Subscription asks;
};

TEST_F(HeldByBoardsTests, StartingAsksTheBoardsAppForItsListOnce) {
    held.start();
    held.start();
    EXPECT_EQ(asked, 1);
}

TEST_F(HeldByBoardsTests, AListIsSaidWhenItChangesAndReplacesTheLastWhole) {
    held.start();
    announce({10, 11});
    announce({10, 11});
    EXPECT_EQ(said, std::vector<std::string>{"Tamsory says 2 windows are out of sight with boards"});
    EXPECT_TRUE(held.holds(10));
    EXPECT_TRUE(held.holds(11));
    EXPECT_FALSE(held.holds(12));

    announce({12});
    EXPECT_EQ(said.back(), "Tamsory says 1 window is out of sight with boards");
    EXPECT_FALSE(held.holds(10));
    EXPECT_TRUE(held.holds(12));

    announce({});
    EXPECT_EQ(said.back(), "Tamsory says 0 windows are out of sight with boards");
    EXPECT_TRUE(held.said().empty());
}

TEST_F(HeldByBoardsTests, ANoticeOfAnotherVersionOrNoTextChangesNothing) {
    held.start();
    announce({10});
    said.clear();
    center.post(Notification{"test.hidden", std::string("v2;11:3:h:Plans"), std::nullopt, ":1.boards"});
    center.post(Notification{"test.hidden", std::nullopt, std::nullopt, ":1.boards"});
    EXPECT_TRUE(said.empty());
    EXPECT_TRUE(held.holds(10));
    EXPECT_FALSE(held.holds(11));
}

TEST_F(HeldByBoardsTests, ANoticeFromAnyOtherProgramIsIgnoredAndThatIsSaidOnce) {
    held.start();
    announce({10});
    announce({20, 21}, ":1.other");
    announce({22}, ":1.gone");  // a poster whose process the bus no longer knows
    center.post(Notification{"test.hidden", BoardHidingNotice::text({{23, 1, "", false}}), std::nullopt});
    EXPECT_TRUE(held.holds(10));
    for (std::uint32_t w : {20u, 21u, 22u, 23u}) EXPECT_FALSE(held.holds(w)) << w;
    EXPECT_EQ(said, (std::vector<std::string>{
                        "Tamsory says 1 window is out of sight with boards",
                        "a list of windows out of sight with boards came from a program that is not Tamsory (it runs "
                        "from no bundle of the programs that may post it): it is ignored"}));
}

TEST_F(HeldByBoardsTests, AListLeftByABoardsAppThatQuitHoldsNothing) {
    held.start();
    announce({10});
    boardsRunning = false;
    EXPECT_FALSE(held.holds(10));
    boardsRunning = true;
    EXPECT_TRUE(held.holds(10));
}

TEST_F(HeldByBoardsTests, NothingIsHeardOnceStopped) {
    held.start();
    held.stop();
    announce({10});
    EXPECT_FALSE(held.holds(10));
    EXPECT_TRUE(said.empty());
}

}  // namespace
}  // namespace ulv
