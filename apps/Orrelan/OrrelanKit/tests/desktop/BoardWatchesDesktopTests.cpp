// The boards watches over the real session bus against a stand-in boards app run from a bundle of
// the boards app's identifier: the ask once at start, the lists heard, and the waits they answer.
#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Notices/BoardsNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Watches/BoardWatches.h"
#include "Platform/Notices/Notices.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();

using ulv::test::runUntil;
using Sight = BoardsNotice::Sight;

TEST(BoardWatches, HearTheBoardsAppAskingItOnceAndAnswerTheirWaitsFromItsLists) {
    ASSERT_TRUE(Notices::start());
    test::Sandbox sandbox("quistel-boards");
    const std::string program = test::TemporaryBundle::make(
        sandbox.path() + "/Apps", "Tamsory", "Gorrish", ULV_BOARDS_STAND_IN,
        test::TemporaryBundle::suiteAppInfo(Suite::gorrish(), "Tamsory", "Gorrish"));
    test::ChildProcess boardsApp({program, Suite::gorrish()});
    ASSERT_TRUE(boardsApp.waitFor("ready", 20, test::runPending));

    LiveDesk desk;
    BoardHidingWatch hiding(false, desk);
    BoardsWatch boards(false, desk);
    int heard = 0;
    boards.setOnHeard([&] { ++heard; });
    hiding.start();
    boards.start();
    hiding.start();
    boards.start();
    ASSERT_TRUE(runUntil([&] { return hiding.said() && boards.said(); })) << "the asks at start are answered";
    EXPECT_TRUE(hiding.said()->empty());
    EXPECT_TRUE(boards.boards().empty());

    const BoardsNotice::Board work("b1", 70, "Work", "336699", Sight::shown, {101}, 800, 600);
    boardsApp.send("hidden " + BoardHidingNotice::text({{101, 70, "Work", false}}));
    boardsApp.send("boards " + BoardsNotice::text({work}));
    ASSERT_TRUE(runUntil([&] { return hiding.said()->contains(101) && boards.boards().size() == 1; }));
    EXPECT_EQ(boards.boards().front(), work);
    // Any running copy of the boards app: other tests may run one of their own at the same time.
    const auto running = desk.pids(Suite::gorrish());
    EXPECT_NE(std::find(running.begin(), running.end(), boardsApp.pid()), running.end());
    auto pid = hiding.boardAppPID(70);
    ASSERT_TRUE(pid);
    EXPECT_NE(std::find(running.begin(), running.end(), *pid), running.end());

    std::vector<std::pair<std::string, bool>> answers;
    hiding.waitUntilShown(101, 5, [&](bool ok) { answers.emplace_back("shown", ok); });
    boards.waitForChange("b1", Sight::shown, 5, [&](bool ok) { answers.emplace_back("rolled", ok); });
    hiding.waitUntilShown(102, 5, [&](bool ok) { answers.emplace_back("never hidden", ok); });
    boardsApp.send("hidden " + BoardHidingNotice::text({}));
    BoardsNotice::Board rolled = work;
    rolled.sight = Sight::rolledUp;
    boardsApp.send("boards " + BoardsNotice::text({rolled}));
    ASSERT_TRUE(runUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{"never hidden", true}, {"shown", true}, {"rolled", true}}));
    EXPECT_EQ(heard, 3);

    test::runFor(0.3);
    boardsApp.send("count");
    std::optional<std::string> counted;
    while ((counted = boardsApp.nextLine()) && counted->rfind("asks ", 0) != 0) {
    }
    EXPECT_EQ(counted, std::optional<std::string>("asks 2")) << "each watch asks once, at start";
}

}  // namespace
}  // namespace ulv::orrelan
