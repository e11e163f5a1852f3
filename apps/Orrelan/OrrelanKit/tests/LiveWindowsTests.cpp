// The live source over a desk the test lays out: which windows an opening lists and how, the look
// in the Dock one at a time, the judgement of a close at its looks, focusing that waits for another
// app, and the rules of quitting, dropping files and boards.
#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Notices/BoardsNotice.h"
#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "OrrelanKit/Live/LiveWindows.h"
#include "OrrelanKit/tests/FakeDesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

namespace ulv::orrelan {
namespace {

using test::FakeAppWindow;
using test::FakeDesk;

DeskWindow window(std::uint32_t number, std::int32_t pid, Rect bounds, bool onScreen = true, std::int64_t layer = 0,
                  double alpha = 1) {
    return DeskWindow{number, pid, "app" + std::to_string(pid), "title " + std::to_string(number), layer, alpha, bounds, onScreen};
}

const Rect ordinary(100, 100, 600, 400);
constexpr std::int32_t fennic = 50, gorrish = 60;

struct Live : ::testing::Test {
    FakeDesk desk;
    std::unique_ptr<LiveWindows> source;
    void SetUp() override {
        desk.apps = {{fennic, Suite::fennic(), "Dulmere"}, {100, std::nullopt, "xterm"},
                     {101, std::nullopt, "xclock"}};
        source = std::make_unique<LiveWindows>(desk);
        source->start();
    }
    void shaded(const std::vector<ShadingNotice::Shaded>& list) {
        desk.deliver(ShadingNotice::name(), ShadingNotice::text(list, true));
    }
    std::vector<std::pair<std::uint32_t, std::string>> listed() {
        std::vector<std::pair<std::uint32_t, std::string>> out;
        for (const auto& w : source->listWindows()) out.emplace_back(w.number, std::string(w.state.name()));
        return out;
    }
};

using Listed = std::vector<std::pair<std::uint32_t, std::string>>;

TEST_F(Live, ListsOrdinaryWindowsOfOthersOnly) {
    desk.all = {window(10, 100, ordinary), window(11, 1, ordinary), window(12, 100, Rect(0, 0, 159, 400)),
                window(13, 100, ordinary, true, 25), window(14, 100, ordinary, true, 0, 0),
                window(15, 101, Rect(1915, 500, 600, 400)), window(16, 101, Rect(1919, 500, 600, 400)),
                window(17, 100, ordinary, false)};
    EXPECT_EQ(listed(), (Listed{{10, "onScreen"}, {15, "offScreen"}, {16, "offScreen"}}))
        << "its own, narrow, floating and transparent windows are not listed; a window 5 points on the "
           "display is out of sight, one 1 point on it too, and one off screen and unknown is not listed";
}

TEST_F(Live, ARolledUpWindowTakesItsStripsPlaceWithItsOwnTitleAndSize) {
    desk.all = {window(10, 100, ordinary), window(30, fennic, Rect(100, 0, 600, 24)), window(20, 101, Rect(-9000, 0, 500, 300), false),
                window(11, 100, ordinary)};
    shaded({{20, 30}});
    auto windows = source->listWindows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[1].number, 20u);
    EXPECT_EQ(windows[1].state, WindowState::shaded());
    EXPECT_EQ(windows[1].title, "title 20");
    EXPECT_EQ(windows[1].size, (Size{500, 300}));
    shaded({{20, 31}});
    EXPECT_EQ(listed(), (Listed{{10, "onScreen"}, {11, "onScreen"}})) << "its strip is not on screen: not rolled up";
}

TEST_F(Live, MinimizedWindowsFoundComeBackUntilOnScreenAndBoardsComeLast) {
    desk.apps.push_back({gorrish, Suite::gorrish(), "Tamsory"});
    desk.all = {window(10, 100, ordinary), window(12, 101, ordinary, false), window(70, gorrish, Rect(0, 0, 700, 30))};
    auto minimized = std::make_shared<FakeAppWindow>();
    minimized->id = 12;
    minimized->isMinimized = true;
    desk.appsWindows[101] = {minimized};
    std::vector<Window> found;
    source->lookInDock([&](std::vector<Window> w) { found = std::move(w); });
    desk.advance(0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].state, WindowState::inDock());
    EXPECT_EQ(found[0].size, (Size{1200, 800})) << "neither on screen nor telling its size";
    desk.deliver(BoardsNotice::name(),
                 BoardsNotice::text({BoardsNotice::Board("b1", 70, "Work", "336699", BoardsNotice::Sight::rolledUp, {}, 0, 0),
                                     BoardsNotice::Board("b2", 71, "Play", "993366", BoardsNotice::Sight::shown, {}, 0, 0)}));
    auto windows = source->listWindows();
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(windows[1].number, 12u);
    EXPECT_EQ(windows[2].size, (Size{700, 30})) << "a board without a size takes its window's";
    EXPECT_EQ(windows[3].size, (Size{480, 320})) << "and without a window the fallback";
    EXPECT_EQ(windows[3].app, Window::boardWord);
    desk.all[1].onScreen = true;
    EXPECT_EQ(listed()[1], (std::pair<std::uint32_t, std::string>{12, "onScreen"}));
    desk.all[1].onScreen = false;
    EXPECT_EQ(listed().size(), 3u) << "back on screen, it is forgotten as minimized";
}

TEST_F(Live, OneLookInTheDockAtATimeAndEveryLookAskedAnswersOnceNothingFoundWhenItDidNotRun) {
    desk.all = {window(12, 101, ordinary, false)};
    auto minimized = std::make_shared<FakeAppWindow>();
    minimized->id = 12;
    minimized->isMinimized = true;
    desk.appsWindows[101] = {minimized};
    std::vector<std::string> answered;
    const auto look = [&](std::string name) {
        source->lookInDock([&answered, name](std::vector<Window> found) { answered.push_back(name + " " + std::to_string(found.size())); });
    };
    const auto settle = [&] {
        for (int i = 0; i < 6; ++i) desk.advance(0);
    };
    source->listWindows();
    look("first");
    look("waiting");   // waits for the first
    look("replacing");  // takes the waiting one's place: that one found nothing
    settle();
    EXPECT_EQ(answered, (std::vector<std::string>{"waiting 0", "first 1", "replacing 1"}));
    answered.clear();
    look("running");
    look("outrun");
    source->listWindows();  // a newer showing: the waiting look is not worth its time
    settle();
    EXPECT_EQ(answered, (std::vector<std::string>{"running 1", "outrun 0"}));
}

TEST_F(Live, TheLookInTheDockNeverAsksAnAppWhoseWindowsAllSkipTheTaskbar) {
    desk.all = {window(12, 101, ordinary, false), window(13, 100, ordinary, false)};
    for (std::int32_t pid : {100, 101}) {
        auto minimized = std::make_shared<FakeAppWindow>();
        minimized->id = pid == 100 ? 13 : 12;
        minimized->isMinimized = true;
        desk.appsWindows[pid] = {minimized};
    }
    desk.offTaskbar = {101};
    std::vector<Window> found;
    source->lookInDock([&](std::vector<Window> w) { found = std::move(w); });
    desk.advance(0);
    EXPECT_EQ(desk.appsAsked, std::vector<std::int32_t>{100}) << "only the app the taskbar shows";
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().number, 13u);
}

struct CloseCase {
    const char* what;
    std::function<void(FakeDesk&, FakeAppWindow&)> after;  // what the press did
    AppWindow::Press press;
    CloseOutcome outcome;
    std::string line;
};

TEST_F(Live, AClosesOutcomeIsJudgedAtItsLooks) {
    const std::vector<CloseCase> cases{
        {"closes at once", [](FakeDesk& d, FakeAppWindow&) { d.appsWindows[100].clear(); }, AppWindow::Press::pressed,
         CloseOutcome::closed, "closed at look 1"},
        {"asks to save", [](FakeDesk& d, FakeAppWindow&) {
             auto dialog = std::make_shared<FakeAppWindow>();
             dialog->id = 99;
             dialog->texts["AXSubrole"] = "AXDialog";
             d.appsWindows[100].push_back(dialog);
         },
         AppWindow::Press::pressed, CloseOutcome::stillThere, "stillThere (its app is asking something) at look 1"},
        {"minimized instead", [](FakeDesk&, FakeAppWindow& w) { w.isMinimized = true; }, AppWindow::Press::pressed,
         CloseOutcome::leftInDock, "leftInDock at look 3"},
        {"never answers, gone", [](FakeDesk& d, FakeAppWindow&) { d.appsWindows.erase(100); d.all.clear(); },
         AppWindow::Press::notAnswered, CloseOutcome::closed,
         "closed (its app did not answer) (the press itself was not answered) at look 3"},
        {"never answers, still listed", [](FakeDesk& d, FakeAppWindow&) { d.appsWindows.erase(100); },
         AppWindow::Press::pressed, CloseOutcome::stillThere, "stillThere (its app did not answer) at look 3"},
        {"nothing to press", [](FakeDesk&, FakeAppWindow&) {}, AppWindow::Press::failed, CloseOutcome::notPressed,
         ": no close button to press, or it has gone"},
    };
    for (const auto& c : cases) {
        FakeDesk d;
        d.all = {window(10, 100, ordinary)};
        auto w = std::make_shared<FakeAppWindow>();
        w->id = 10;
        w->press = c.press;
        d.elements[10] = w;
        d.appsWindows[100] = {w};
        LiveWindows s(d);
        std::optional<CloseOutcome> got;
        s.close(Window(10, 100, "xterm", "t", Size{600, 400}), [&](CloseOutcome o) { got = o; });
        d.advance(0);
        c.after(d, *w);
        d.advance(3);
        EXPECT_EQ(got, c.outcome) << c.what;
        ASSERT_FALSE(d.lines.empty()) << c.what;
        const std::string& line = d.lines.back();
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), c.line.size())), c.line) << c.what;
    }
}

TEST_F(Live, FocusingARolledUpWindowWaitsForTheShadingAppAndGivesUpWhenTheUserWentOn) {
    desk.all = {window(30, fennic, Rect(100, 0, 600, 24)), window(20, 101, Rect(-9000, 0, 500, 300), false)};
    auto strip = std::make_shared<FakeAppWindow>();
    strip->parts = {std::string(ShadingNotice::expandButtonIdentifier)};
    desk.elements[30] = strip;
    shaded({{20, 30}});
    auto windows = source->listWindows();
    ASSERT_EQ(windows.size(), 1u);
    source->focus(windows[0], std::nullopt);
    desk.advance(0);
    desk.advance(0);
    EXPECT_EQ(strip->pressed.size(), 1u);
    source->listWindows();  // the wheel opened again before the shading app said so
    desk.all = {window(20, 101, ordinary)};
    shaded({});
    desk.advance(1);
    EXPECT_EQ(desk.lines.back(), "focus: the window of app101 is unshaded, but the user has gone on; not brought forward");
    EXPECT_TRUE(desk.activated.empty());
}

TEST_F(Live, FocusingAWindowOfAHiddenBoardWithoutTheBoardsAppBeepsAndLeavesIt) {
    desk.deliver(BoardHidingNotice::name(), BoardHidingNotice::text({{10, 70, "Work", false}}));
    source->focus(Window(10, 100, "xterm", "t", Size{600, 400}, WindowState::pinnedHidden("Work", false)), std::nullopt);
    desk.advance(1);
    EXPECT_EQ(desk.lines.back(), "focus: the board of xterm's window was not brought back; left as it is");
    EXPECT_EQ(desk.beeps, 1);
    EXPECT_TRUE(desk.activated.empty());
}

TEST_F(Live, FocusingABoardCardPostsOneNoticeAndTouchesNoHistory) {
    const int opening = source->opening();
    source->focus(Window(70, gorrish, "Board", "Work", Size{480, 320}, WindowState::board(BoardsNotice::Sight::rolledUp), "b1"),
                  std::nullopt);
    ASSERT_EQ(desk.posted.size(), 4u) << "the three asks at start and the roll";
    EXPECT_EQ(desk.posted.back(), (std::pair<std::string, std::optional<std::string>>{BoardsNotice::roll(),
                                                                                       BoardsNotice::rollText("b1", false)}));
    EXPECT_EQ(source->opening(), opening);
    EXPECT_TRUE(source->history().order().empty());
}

TEST_F(Live, FocusingAWindowOffTheScreensBringsItToTheMiddleOfTheFirst) {
    desk.all = {window(16, 101, Rect(3000, 0, 2500, 400), false)};
    auto w = std::make_shared<FakeAppWindow>();
    w->ownFrame = Rect(3000, 0, 2500, 400);
    desk.elements[16] = w;
    source->focus(Window(16, 101, "xclock", "t", Size{2500, 400}, WindowState::offScreen()), std::nullopt);
    desk.advance(0);
    desk.advance(0);
    EXPECT_EQ(w->ownFrame, Rect(0, 340, 1920, 400)) << "its size capped to the screen";
    EXPECT_EQ(w->broughtForward, 1);
    EXPECT_EQ(desk.activated, (std::vector<std::int32_t>{101}));
}

// The window is raised on the asking queue and its app asked forward back on the main thread; when
// the wheel has opened again in between, the user may already have minimized that window.
TEST_F(Live, AWindowRaisedAfterTheWheelOpenedAgainIsNotAskedForwardOnceMore) {
    desk.all = {window(16, 101, ordinary)};
    auto w = std::make_shared<FakeAppWindow>();
    desk.elements[16] = w;
    source->focus(Window(16, 101, "xterm", "t", Size{600, 400}, WindowState::onScreen()), std::nullopt);
    ASSERT_TRUE(desk.step());  // raised on the asking queue
    EXPECT_EQ(w->broughtForward, 1);
    source->listWindows();
    desk.advance(0);  // back on the main thread
    EXPECT_TRUE(desk.activated.empty());
    ASSERT_FALSE(desk.lines.empty());
    EXPECT_EQ(desk.lines.back(), "focus: the wheel has opened again since; xterm is not asked forward again");
}

// Raised on the asking queue, the window's app is asked forward back on the main thread, unless
// another app has been made active meanwhile: told while the main loop was late, that is heard
// before it asks.
TEST_F(Live, AWindowRaisedIsAskedForwardOnceMoreOnlyWhileNoOtherAppWasMadeActiveSince) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, bool>> toldMeanwhile;
        bool askedForward;
    };
    const std::vector<Case> cases{
        {"nothing told", {}, true},
        {"its own app made active", {{100, false}, {101, true}}, true},
        {"another app made active", {{101, false}, {100, true}}, false},
        {"another app, then its own again", {{101, false}, {100, true}, {100, false}, {101, true}}, true},
    };
    for (const Case& c : cases) {
        desk.all = {window(16, 101, ordinary), window(10, 100, ordinary)};
        desk.activated.clear();
        auto w = std::make_shared<FakeAppWindow>();
        desk.elements[16] = w;
        source->focus(Window(16, 101, "xclock", "t", Size{600, 400}, WindowState::onScreen()), std::nullopt);
        ASSERT_TRUE(desk.step()) << c.name << ": raised on the asking queue";
        EXPECT_EQ(w->broughtForward, 1) << c.name;
        desk.appsTold = c.toldMeanwhile;
        desk.advance(0);
        EXPECT_TRUE(desk.appsTold.empty()) << c.name << ": heard before the app is asked";
        EXPECT_EQ(desk.activated, c.askedForward ? std::vector<std::int32_t>{101} : std::vector<std::int32_t>{}) << c.name;
        if (!c.askedForward) {
            ASSERT_FALSE(desk.lines.empty());
            EXPECT_EQ(desk.lines.back(), "focus: another app has been made active since; xclock is not asked forward again");
        }
    }
}

// The apps made active before an opening, which the main loop has not come to yet, order its
// windows: each of them in turn, the last one first.
TEST_F(Live, AnOpeningHearsTheAppsMadeActiveBeforeItFirst) {
    desk.all = {window(11, 101, ordinary), window(10, 100, ordinary), window(12, 102, ordinary)};
    desk.front = 101;
    desk.appsTold = {{100, true}, {100, false}, {102, true}, {102, false}, {101, true}};
    std::vector<std::uint32_t> order;
    for (const auto& w : source->listWindows()) order.push_back(w.number);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{11, 12, 10})) << "heard, 102 was used after 100";
}

TEST_F(Live, AWindowWhoseRaiseWaitedPastTheNextOpeningIsNeitherRaisedNorAskedForward) {
    desk.all = {window(16, 101, ordinary)};
    auto w = std::make_shared<FakeAppWindow>();
    w->isMinimized = true;
    desk.elements[16] = w;
    source->focus(Window(16, 101, "xterm", "t", Size{600, 400}, WindowState::inDock()), std::nullopt);
    source->listWindows();  // the wheel opened again before the asking queue came to the raise
    desk.advance(0);
    EXPECT_TRUE(w->isMinimized) << "left in the Dock, as the user may have put it since";
    EXPECT_EQ(w->broughtForward, 0);
    EXPECT_TRUE(desk.activated.empty());
    ASSERT_FALSE(desk.lines.empty());
    EXPECT_EQ(desk.lines.back(), "focus: the wheel has opened again since; xterm is not asked forward again");
}

TEST_F(Live, ABoardIsRolledUpWhenItsWindowIsAStripHighWithinHalfAPoint) {
    desk.apps.push_back({gorrish, Suite::gorrish(), "Tamsory"});
    desk.deliver(BoardHidingNotice::name(), BoardHidingNotice::text({{10, 70, "Work", true}}));
    for (double height : {30.4, 30.5}) {
        desk.all = {window(70, gorrish, Rect(0, 0, 700, height))};
        auto board = std::make_shared<FakeAppWindow>();
        board->parts = {Suite::board().roll};
        desk.elements[70] = board;
        source->focus(Window(10, 100, "xterm", "t", Size{600, 400}, WindowState::pinnedHidden("Work", true)), std::nullopt);
        desk.advance(0);
        desk.advance(0);
        EXPECT_EQ(board->pressed.size(), height < 30.5 ? 1u : 0u) << height;
        desk.advance(6);
    }
    EXPECT_NE(std::find(desk.lines.begin(), desk.lines.end(),
                        "focus: the board of xterm's window is not rolled up; its roll button not pressed"),
              desk.lines.end());
}

TEST_F(Live, QuittingIsRefusedForTheProtectedAndPoliteForOthers) {
    desk.all = {window(10, 100, ordinary), window(11, 100, ordinary), window(12, 101, ordinary)};
    desk.apps.push_back({102, std::string("com.apple.finder"), "Finder"});
    desk.neverQuit = {101};
    std::vector<std::optional<bool>> got;
    auto record = [&](std::optional<bool> q) { got.push_back(q); };
    source->quitApp(Window(12, 101, "xclock", "t", Size{600, 400}), record);
    source->quitApp(Window(13, 999, "gone", "t", Size{600, 400}), record);
    source->quitApp(Window(14, 102, "Finder", "t", Size{600, 400}), record);
    source->quitApp(Window(10, 100, "xterm", "t", Size{600, 400}), record);
    EXPECT_EQ(desk.closed, (std::vector<std::uint32_t>{10, 11})) << "each of its windows asked to close";
    desk.advance(2);
    EXPECT_EQ(got, (std::vector<std::optional<bool>>{false, false, false, std::nullopt}));
    EXPECT_EQ(desk.lines.back(), "quit: xterm is still running; taken to be asking something first");
}

TEST_F(Live, AQuitOfAProgramThatOutlivesItsWindowsEndsOnceNoneOfThemIsLeft) {
    desk.all = {window(10, 100, ordinary), window(11, 100, ordinary, false), window(12, 101, ordinary)};
    std::vector<std::optional<bool>> got;
    source->quitApp(Window(10, 100, "xterm", "t", Size{600, 400}), [&](std::optional<bool> q) { got.push_back(q); });
    ASSERT_EQ(desk.closed, (std::vector<std::uint32_t>{10, 11}));
    // Its windows close; its process stays on, as a tray app's does.
    desk.all = {window(12, 101, ordinary)};
    desk.advance(2);
    EXPECT_EQ(got, (std::vector<std::optional<bool>>{true})) << "ended, not asking anything";
    EXPECT_EQ(desk.lines.back(), "quit: xterm asked to quit");
}

TEST_F(Live, DroppedFilesAreCountedInTheLogLine) {
    desk.takesFiles = {100};
    const Window xterm(10, 100, "xterm", "t", Size{600, 400});
    EXPECT_TRUE(source->open({"/tmp/a"}, xterm));
    EXPECT_FALSE(source->open({"/tmp/a", "/tmp/b"}, Window(12, 101, "xclock", "t", Size{600, 400})));
    EXPECT_TRUE(source->open({}, xterm));
    EXPECT_EQ(desk.lines, (std::vector<std::string>{"drop: 1 file handed to xterm",
                                                    "drop: 2 files not handed to (it is not known where it is) xclock",
                                                    "drop: 0 files handed to xterm"}));
}

TEST_F(Live, TitlesAreAskedOnlyForWindowsWithoutOneAndNeverForBoards) {
    bool answered = false;
    source->titles({Window(10, 100, "xterm", "has one", Size{600, 400})}, [&](auto) { answered = true; });
    desk.advance(1);
    EXPECT_FALSE(answered) << "nothing wanted: no answer";

    auto titled = std::make_shared<FakeAppWindow>();
    titled->id = 11;
    titled->texts["AXTitle"] = "found";
    auto other = std::make_shared<FakeAppWindow>();
    other->id = 12;
    other->texts["AXTitle"] = "not asked for";
    desk.appsWindows[100] = {titled, other};
    std::optional<std::map<std::uint32_t, std::string>> titles;
    source->titles({Window(11, 100, "xterm", "", Size{600, 400}),
                    Window(70, 60, "Board", "", Size{480, 320}, WindowState::board(BoardsNotice::Sight::shown), "b1"),
                    Window(13, 101, "xclock", "", Size{600, 400})},
                   [&](auto t) { titles = std::move(t); });
    desk.advance(0);
    desk.advance(0);
    ASSERT_TRUE(titles);
    EXPECT_EQ(*titles, (std::map<std::uint32_t, std::string>{{11, "found"}}));
}

TEST_F(Live, APictureFailureIsSaidOnceAnOpeningAndAMinimizedWindowHasNoneUntilPictured) {
    const Window xterm(10, 100, "xterm", "t", Size{600, 400});
    int answers = 0;
    for (int i = 0; i < 3; ++i)
        source->picture(xterm, 96, 54, [&](std::optional<QImage> p) { answers += p ? 10 : 1; });
    desk.advance(0);
    desk.advance(0);
    source->listWindows();
    source->picture(xterm, 96, 54, [&](std::optional<QImage> p) { answers += p ? 10 : 1; });
    desk.advance(0);
    desk.advance(0);
    EXPECT_EQ(answers, 4);
    EXPECT_EQ(std::count_if(desk.lines.begin(), desk.lines.end(),
                            [](const std::string& l) { return l.find("could not be pictured") != std::string::npos; }),
              2)
        << "once in each opening, as a private value";
    EXPECT_EQ(desk.lines.front(), "<private> a window of xterm could not be pictured, and keeps its icon: no pixels here "
                                  "(said once an opening)");
    Window minimized = xterm;
    minimized.state = WindowState::inDock();
    std::optional<QImage> kept = QImage(1, 1, QImage::Format_ARGB32);
    source->picture(minimized, 96, 54, [&](std::optional<QImage> p) { kept = std::move(p); });
    EXPECT_FALSE(kept) << "no pixels, and never pictured in this run";
    EXPECT_EQ(desk.keeping, 1) << "covered windows keep their pixels from the opening on";
    source->wheelClosed();
    EXPECT_EQ(desk.keeping, 0);
}

// A board in view is pictured with what it holds; when that fails (said once) or its window is not on
// screen (silently) its window is pictured alone. Only a picture with what it holds is kept for when
// the board is out of view, and only while the boards app still announces the board.
TEST_F(Live, TheLastPicturesKeptForMinimizedWindowsStayUnderThePictureCapTheLongestUntakenGoingFirst) {
    // Three pictures of 36 MB each are more than the cap's 100 MiB.
    const QImage big(3000, 3000, QImage::Format_ARGB32_Premultiplied);
    for (std::uint32_t n : {10u, 11u, 12u}) {
        desk.pixels[n] = big;
        source->picture(Window(n, 100, "xterm", "t", Size{3000, 3000}), 3000, 3000, [](std::optional<QImage>) {});
        desk.advance(0);
        desk.advance(0);
    }
    const auto shownMinimized = [&](std::uint32_t n) {
        Window w(n, 100, "xterm", "t", Size{3000, 3000});
        w.state = WindowState::inDock();
        std::optional<QImage> got;
        source->picture(w, 3000, 3000, [&](std::optional<QImage> p) { got = std::move(p); });
        return got.has_value();
    };
    EXPECT_FALSE(shownMinimized(10)) << "the first taken went for room";
    EXPECT_TRUE(shownMinimized(11));
    EXPECT_TRUE(shownMinimized(12));
}

TEST(LiveBoardPictures, AShownBoardIsPicturedWithWhatItHoldsElseAloneAndKeptOnlyAsAWhole) {
    const auto filled = [](Qt::GlobalColor c) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(c);
        return image;
    };
    const auto colourOf = [](const std::optional<QImage>& p) -> std::optional<QColor> {
        if (!p) return std::nullopt;
        return p->pixelColor(0, 0);
    };
    struct Case {
        const char* what;
        std::optional<std::variant<QImage, std::string>> board;
        std::optional<QColor> shown, keptOutOfView;
        bool said;
    } cases[] = {
        {"with what it holds", QImage(filled(Qt::red)), QColor(Qt::red), QColor(Qt::red), false},
        {"failed", std::string("it broke"), QColor(Qt::blue), std::nullopt, true},
        {"not on screen", std::nullopt, QColor(Qt::blue), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDesk desk;
        desk.apps = {{gorrish, Suite::gorrish(), "Tamsory"}};
        desk.boardCapture = c.board;
        desk.pixels[70] = filled(Qt::blue);
        LiveWindows source(desk);
        source.start();
        const BoardsNotice::Board b1("b1", 70, "Work", "336699", BoardsNotice::Sight::shown, {101, 102}, 800, 600);
        desk.deliver(BoardsNotice::name(), BoardsNotice::text({b1}));
        Window board(70, gorrish, "Board", "Work", Size{800, 600}, WindowState::board(BoardsNotice::Sight::shown), "b1");
        std::optional<QImage> got;
        for (int twice = 0; twice < 2; ++twice) source.picture(board, 80, 60, [&](std::optional<QImage> p) { got = std::move(p); });
        desk.advance(0);
        desk.advance(0);
        desk.advance(0);
        EXPECT_EQ(colourOf(got), c.shown);
        ASSERT_FALSE(desk.boardsCaptured.empty());
        EXPECT_EQ(desk.boardsCaptured.front(), (std::pair<std::uint32_t, std::vector<std::uint32_t>>{70, {101, 102}}));
        EXPECT_EQ(std::count(desk.lines.begin(), desk.lines.end(),
                             "<private> a board could not be pictured with what it holds, and is pictured alone: it broke "
                             "(said once an opening)"),
                  c.said ? 1 : 0);

        board.state = WindowState::board(BoardsNotice::Sight::rolledUp);
        const auto asked = desk.boardsCaptured.size();
        got.reset();
        source.picture(board, 80, 60, [&](std::optional<QImage> p) { got = std::move(p); });
        EXPECT_EQ(colourOf(got), c.keptOutOfView) << "at once, nothing taken";
        EXPECT_EQ(desk.boardsCaptured.size(), asked);
        desk.deliver(BoardsNotice::name(), BoardsNotice::text({}));
        got = QImage();
        source.picture(board, 80, 60, [&](std::optional<QImage> p) { got = std::move(p); });
        EXPECT_FALSE(got) << "no longer announced";
    }
}

}  // namespace
}  // namespace ulv::orrelan
