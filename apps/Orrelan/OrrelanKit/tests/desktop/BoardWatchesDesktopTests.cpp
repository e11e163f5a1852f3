// The boards watches over the real session bus against a stand-in boards app run from a bundle of
// the boards app's identifier: the ask once at start, the lists heard, and the waits they answer;
// and the live source beside it on the X desktop: a shown board pictured with the windows it holds,
// a window on a rolled-up board brought forward through the board's own roll button, and a board
// card rolled up and down by the boards app's notices.
#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Notices/BoardsNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/tests/desktop/BoardsApp.h"
#include "OrrelanKit/Live/LiveWindows.h"
#include "OrrelanKit/Watches/BoardWatches.h"
#include "Platform/Desktop/WindowRequests.h"
#include "Platform/Notices/Notices.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();

using ulv::test::runUntil;
using Sight = BoardsNotice::Sight;

TEST(BoardWatches, HearTheBoardsAppAskingItOnceAndAnswerTheirWaitsFromItsLists) {
    ASSERT_TRUE(Notices::start());
    test::Sandbox sandbox("quistel-boards");
    test::ChildProcess boardsApp({boardsAppIn(sandbox), Suite::gorrish()});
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

// The live source beside a stand-in boards app with a board's window on screen.
struct BesideTheBoardsApp : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(Notices::start());
        ASSERT_TRUE(boardsApp.waitFor("ready", 20, test::runPending));
        source.start();
    }
    // Opens the board's window and gives its number once it is on screen.
    std::uint32_t openBoard(int x, int y, int width, int height) {
        boardsApp.send("window " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                       std::to_string(height) + " #336699");
        std::optional<std::string> line;
        while ((line = boardsApp.nextLine()) && line->rfind("window ", 0) != 0) {
        }
        return line ? static_cast<std::uint32_t>(std::stoul(line->substr(7))) : 0;
    }
    void say(const std::string& line) {
        boardsApp.send(line);
        ASSERT_TRUE(boardsApp.waitFor("posted", 20, test::runPending));
    }
    std::optional<Rect> bounds(std::uint32_t number) {
        auto described = desk.windows({number});
        if (described.empty()) return std::nullopt;
        return described.front().bounds;
    }
    std::optional<Window> listed(std::uint32_t number) {
        for (const auto& w : source.listWindows())
            if (w.number == number) return w;
        return std::nullopt;
    }

    test::Sandbox sandbox{"quistel-beside-boards"};
    test::ChildProcess boardsApp{{boardsAppIn(sandbox), Suite::gorrish()}};
    LiveDesk desk;
    LiveWindows source{desk};
};

// The board's window, and on it a red window it holds, covered on the screen by a green one it does
// not hold: the picture shows the board's colour and the held window's own red where it lies.
TEST_F(BesideTheBoardsApp, AShownBoardIsPicturedWithTheWindowsItHoldsAndNoOther) {
    const std::uint32_t board = openBoard(100, 100, 800, 600);
    ASSERT_NE(board, 0u);
    test::ChildProcess held({ULV_ASKING_WINDOW, "held", "#ff0000"});
    ASSERT_TRUE(runUntil([] { return !test::XTools::visibleWindowsTitled("held").empty(); }));
    const std::uint32_t heldWindow = test::XTools::visibleWindowsTitled("held").front();
    test::ChildProcess outsider({ULV_ASKING_WINDOW, "outsider", "#00ff00"});
    ASSERT_TRUE(runUntil([] { return !test::XTools::visibleWindowsTitled("outsider").empty(); }));
    say("boards " + BoardsNotice::text({BoardsNotice::Board("b1", board, "Work", "336699", Sight::shown, {heldWindow}, 800, 600)}));
    std::optional<Window> card;
    ASSERT_TRUE(runUntil([&] { return (card = listed(board)) && card->state.isBoard(); })) << "the board's card";
    const auto boardBounds = bounds(board), heldBounds = bounds(heldWindow);
    ASSERT_TRUE(boardBounds && heldBounds);

    // Half the board's size: a point of the screen at (x, y) lies at half its distance from the board's corner.
    const auto at = [&](const QImage& image, Point p) {
        return image.pixelColor(static_cast<int>((p.x - boardBounds->minX()) / 2), static_cast<int>((p.y - boardBounds->minY()) / 2));
    };
    const Point heldMiddle{heldBounds->minX() + heldBounds->width() / 2, heldBounds->minY() + heldBounds->height() / 2};
    const Point bare{boardBounds->maxX() - 20, boardBounds->maxY() - 20};
    std::optional<QImage> picture;
    for (bool compositor : {false, true}) {
        std::optional<test::ChildProcess> manager;
        if (compositor) manager.emplace(std::vector<std::string>{"xcompmgr"});
        source.wheelClosed();
        source.listWindows();  // an opening: covered windows keep their pixels
        ASSERT_TRUE(runUntil([&] {
            bool answered = false;
            source.picture(*card, boardBounds->width() / 2, boardBounds->height() / 2, [&](std::optional<QImage> p) {
                picture = std::move(p);
                answered = true;
            });
            if (!runUntil([&] { return answered; }) || !picture) return false;
            return at(*picture, heldMiddle) == QColor(255, 0, 0) && at(*picture, bare) == QColor(0x33, 0x66, 0x99);
        })) << (compositor ? "with a compositor: " : "without one: ")
            << (picture ? "red held window and the board's colour not found where they lie" : "no picture");
        EXPECT_EQ(picture->size(), QSize(static_cast<int>(boardBounds->width() / 2), static_cast<int>(boardBounds->height() / 2)));
    }

    // Rolled up, the board is out of view: its last picture stands for it.
    card->state = WindowState::board(Sight::rolledUp);
    std::optional<QImage> kept;
    source.picture(*card, 40, 30, [&](std::optional<QImage> p) { kept = std::move(p); });
    ASSERT_TRUE(kept);
    EXPECT_EQ(at(*kept, heldMiddle), QColor(255, 0, 0));
}

// A window the rolled-up board hides (minimized, as the boards app hides it): the look in the Dock
// finds it held by the board, and focusing it presses the board's roll button in the boards app's own
// window, waits until the boards app no longer says the window is hidden, and makes it the active one.
TEST_F(BesideTheBoardsApp, FocusingAWindowOnARolledUpBoardPressesItsRollButtonAndBringsTheWindowForward) {
    test::Xterm front("front", "50x12+1000+400"), onBoard("onboard", "50x12+120+200");
    ASSERT_TRUE(front.opened() && onBoard.opened());
    const std::uint32_t board = openBoard(100, 100, 800, 30);
    ASSERT_NE(board, 0u);
    ASSERT_TRUE(WindowRequests::setMinimized(onBoard.number(), true, X11::Deadline::after(5)));
    ASSERT_TRUE(test::XTools::activate(front.number()));
    ASSERT_TRUE(runUntil([&] { return test::XTools::activeWindow() == front.number(); }));
    say("hidden " + BoardHidingNotice::text({{onBoard.number(), board, "Work", true}}));
    ASSERT_TRUE(runUntil([&] { return source.hiding().said() && source.hiding().said()->contains(onBoard.number()); }));
    std::optional<Window> window;
    ASSERT_TRUE(runUntil([&] {
        source.listWindows();
        std::optional<std::vector<Window>> found;
        source.lookInDock([&](std::vector<Window> w) { found = std::move(w); });
        if (!runUntil([&] { return found.has_value(); })) return false;
        for (const auto& w : *found)
            if (w.number == onBoard.number()) window = w;
        return window.has_value();
    })) << "found by the look in the Dock";
    ASSERT_TRUE(window->state.isPinnedHidden());
    EXPECT_TRUE(window->state.boardRolledUp());

    source.focus(*window, std::nullopt);
    EXPECT_TRUE(boardsApp.waitFor("pressed", 20, test::runPending)) << "its roll button pressed";
    EXPECT_TRUE(runUntil([&] { return test::XTools::activeWindow() == onBoard.number(); })) << "brought forward";
    EXPECT_TRUE(runUntil([&] {
        auto grown = bounds(board);
        return grown && grown->height() == 320;
    })) << "the board rolled down";
}

// Rolling a board card up and down asks the boards app by its notices and waits for its answer.
TEST_F(BesideTheBoardsApp, ABoardCardRollsUpAndDownByTheBoardsAppsNotices) {
    const std::uint32_t board = openBoard(100, 100, 600, 400);
    ASSERT_NE(board, 0u);
    say("boards " + BoardsNotice::text({BoardsNotice::Board("b1", board, "Work", "336699", Sight::shown, {}, 600, 400)}));
    std::optional<Window> card;
    ASSERT_TRUE(runUntil([&] { return (card = listed(board)) && card->state.isBoard(); }));
    // Up from shown, then down again: each by a request, each done once the boards app says so.
    const struct {
        bool up;
        const char* said;
        Sight then;
    } rolls[] = {{true, "rolled b1 up", Sight::rolledUp}, {false, "rolled b1 down", Sight::shown}};
    for (const auto& roll : rolls) {
        SCOPED_TRACE(roll.said);
        ASSERT_TRUE(card = listed(board));
        std::optional<bool> done;
        const auto then = [&](bool ok) { done = ok; };
        if (roll.up) source.shade(*card, then);
        else source.unshade(*card, then);
        ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
        EXPECT_TRUE(*done);
        EXPECT_TRUE(boardsApp.waitFor(roll.said, 20, test::runPending));
        EXPECT_EQ(source.boardStates().at(board), WindowState::board(roll.then));
    }
}

}  // namespace
}  // namespace ulv::orrelan
