// One showing of the wheel: how it opens, turns, filters, switches views and follows window events.
#include "OrrelanCore/Session/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

using Sight = BoardsNotice::Sight;
using Change = Session::Change;
using Switched = Session::Switched;
using Numbers = std::vector<std::uint32_t>;

Window win(std::uint32_t number, std::string app, std::string title = "", WindowState state = WindowState::onScreen()) {
    return Window(number, static_cast<std::int32_t>(number * 10), std::move(app), std::move(title), Size{800, 600},
                  std::move(state));
}

Window onScreen(std::uint32_t number) { return win(number, "App" + std::to_string(number)); }
Window inDock(std::uint32_t number) { return win(number, "App" + std::to_string(number), "", WindowState::inDock()); }
Window board(std::uint32_t number) {
    return win(number, std::string(Window::boardWord), "Board" + std::to_string(number), WindowState::board(Sight::shown));
}

std::vector<Window> screenful(int count) {
    std::vector<Window> out;
    for (int i = 1; i <= count; ++i) out.push_back(onScreen(static_cast<std::uint32_t>(i)));
    return out;
}

Numbers numbers(const std::vector<Window>& windows) {
    Numbers out;
    for (const auto& w : windows) out.push_back(w.number);
    return out;
}

Session make(std::vector<Window> windows, std::optional<std::uint32_t> inUse = std::nullopt,
             Mode remembered = Mode::all, Mode windowsMode = Mode::all) {
    auto session = Session::create(std::move(windows), inUse, remembered, windowsMode);
    EXPECT_TRUE(session.has_value());
    return *session;
}

// ---- Opening ----

TEST(WheelSessionOpening, ModesAndFrontAtCreation) {
    struct Row {
        const char* name;
        std::vector<Window> windows;
        std::optional<std::uint32_t> inUse;
        Mode remembered, storedWindowsMode;
        Mode mode;
        std::optional<Mode> waiting;
        Mode windowsMode;
        int front;
        Numbers shown;
    };
    const Row table[] = {
        {"remembered view has windows", {onScreen(1), inDock(2)}, std::nullopt, Mode::dock, Mode::all, Mode::dock,
         std::nullopt, Mode::dock, 0, {2}},
        {"remembered desktop, only the Dock", {inDock(1), inDock(2)}, std::nullopt, Mode::desktop, Mode::all, Mode::all,
         Mode::desktop, Mode::desktop, 0, {1, 2}},
        {"remembered boards keeps a stored window view", {onScreen(1), board(2)}, std::nullopt, Mode::boards, Mode::dock,
         Mode::boards, std::nullopt, Mode::dock, 0, {2}},
        {"remembered and stored boards", {onScreen(1), board(2)}, std::nullopt, Mode::boards, Mode::boards,
         Mode::boards, std::nullopt, Mode::all, 0, {2}},
        {"only boards", {board(1), board(2)}, std::nullopt, Mode::all, Mode::all, Mode::boards, Mode::all, Mode::all,
         0, {1, 2}},
        {"out of sight left out", {win(1, "A", "", WindowState::outOfSight()), onScreen(2)}, std::nullopt, Mode::all,
         Mode::all, Mode::all, std::nullopt, Mode::all, 0, {2}},
        {"in use is the first card", screenful(3), 1u, Mode::all, Mode::all, Mode::all, std::nullopt, Mode::all, 1,
         {1, 2, 3}},
        {"in use is not the first card", screenful(3), 2u, Mode::all, Mode::all, Mode::all, std::nullopt, Mode::all, 0,
         {1, 2, 3}},
        {"in use is the only card", screenful(1), 1u, Mode::all, Mode::all, Mode::all, std::nullopt, Mode::all, 0, {1}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        auto session = Session::create(row.windows, row.inUse, row.remembered, row.storedWindowsMode);
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(session->mode(), row.mode);
        EXPECT_EQ(session->waitingMode(), row.waiting);
        EXPECT_EQ(session->modeToRemember(), row.waiting.value_or(row.mode));
        EXPECT_EQ(session->windowsMode(), row.windowsMode);
        EXPECT_EQ(session->front(), row.front);
        EXPECT_EQ(session->spun(), row.front);
        EXPECT_EQ(numbers(session->shown()), row.shown);
        EXPECT_TRUE(session->typed().empty());
    }
}

TEST(WheelSessionOpening, NothingToShow) {
    EXPECT_EQ(Session::create({}, std::nullopt), std::nullopt);
    EXPECT_EQ(Session::create({win(1, "A", "", WindowState::outOfSight()), win(2, "B", "", WindowState::outOfSight())},
                              std::nullopt),
              std::nullopt);
    Scene even;
    even.held = 8;
    EXPECT_EQ(Session::create(screenful(3), std::nullopt, Mode::all, Mode::all, even), std::nullopt);
}

TEST(WheelSessionOpening, WaitedForModeIsRememberedUntilTheUserDoesSomething) {
    using Act = void (*)(Session&);
    const std::pair<const char*, Act> acts[] = {
        {"turns", [](Session& s) { s.turn(1); }},
        {"types", [](Session& s) { EXPECT_TRUE(s.type("App")); }},
        {"switches", [](Session& s) { s.setMode(Mode::dock); }},
        {"acts", [](Session& s) { s.userActed(); }},
    };
    for (const auto& [name, act] : acts) {
        SCOPED_TRACE(name);
        Session s = make({inDock(1), inDock(2)}, std::nullopt, Mode::desktop);
        EXPECT_FALSE(s.type("nothing like it"));  // a refused text keeps the wait
        EXPECT_EQ(s.modeToRemember(), Mode::desktop);
        act(s);
        EXPECT_EQ(s.waitingMode(), std::nullopt);
        EXPECT_EQ(s.modeToRemember(), s.mode());
    }
}

// ---- Shapes, places and turning ----

TEST(WheelSessionShape, BeltWholeWheelOrArcByCount) {
    struct Row {
        int count;
        bool usesRow, isWholeWheel, hasBelt;
    };
    const Row table[] = {
        {1, false, false, false}, {6, false, false, false}, {7, false, true, false},
        {9, false, true, false},  {10, true, true, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.count);
        const Session s = make(screenful(row.count));
        EXPECT_EQ(s.usesRow(), row.usesRow);
        EXPECT_EQ(s.isWholeWheel(), row.isWholeWheel);
        EXPECT_EQ(s.belt().has_value(), row.hasBelt);
    }
}

TEST(WheelSessionTurning, TurnsOnTheBeltArcAndWholeWheel) {
    struct Row {
        const char* name;
        int count;
        std::vector<int> before;  // turns made first
        int by;
        Session::Turn turn;
        int front, spun;
    };
    const Row table[] = {
        {"belt one forward", 12, {}, 1, {{{8, 5, 5}}, true, std::nullopt, {}}, 1, 1},
        {"belt three back", 12, {1}, -3, {{{5, 8, -4}, {4, 7, -5}, {3, 6, -6}}, false, -1.3, {}}, 10, -2},
        {"belt two forward", 12, {}, 2, {{{8, 5, 5}, {9, 6, 6}}, false, std::nullopt, {}}, 2, 2},
        {"belt not turned", 12, {}, 0, {}, 0, 0},
        {"whole wheel", 8, {}, 3, {}, 3, 3},
        {"whole wheel past the start", 8, {}, -1, {}, 7, -1},
        {"arc of five forward", 5, {}, 1, {{}, false, std::nullopt, {{3, -2, 3}}}, 1, 1},
        {"arc of five back", 5, {}, -1, {{}, false, std::nullopt, {{2, 2, -3}}}, 4, -1},
        {"arc of four forward", 4, {}, 1, {{}, false, std::nullopt, {{3, -1, 3}}}, 1, 1},
        {"arc of one: its card is both ends", 1, {}, 1, {{}, false, std::nullopt, {{0, 0, 1}}}, 0, 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Session s = make(screenful(row.count));
        for (int k : row.before) s.turn(k);
        EXPECT_EQ(s.turn(row.by), row.turn);
        EXPECT_EQ(s.front(), row.front);
        EXPECT_EQ(s.spun(), row.spun);
        EXPECT_EQ(s.frontWindow()->number, static_cast<std::uint32_t>(row.front + 1));
    }
}

TEST(WheelSessionTurning, PlacesAndDistances) {
    struct Row {
        const char* name;
        int count;
        int turned;
        int card;
        std::optional<int> place;
        int distance;
    };
    const Row table[] = {
        {"whole wheel, front 4 to card 0", 8, 4, 0, 0, -4},
        {"whole wheel, front 0 to card 4", 8, 0, 4, 4, 4},
        {"whole wheel, front 5 to card 1", 8, 5, 1, 1, -4},
        {"whole wheel, front 1 to card 6", 8, 1, 6, 6, -3},
        {"arc of four, front 2 to card 0", 4, 2, 0, 4, 2},
        {"arc of five, front 0 to card 3", 5, 0, 3, -2, -2},
        {"belt, a card on the wheel", 12, 0, 10, -2, -2},
        {"belt, a waiting card", 12, 0, 6, std::nullopt, 6},
        {"belt, behind the front", 12, 0, 7, std::nullopt, -5},
        {"no such card", 5, 0, 5, std::nullopt, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Session s = make(screenful(row.count));
        s.turn(row.turned);
        EXPECT_EQ(s.place(row.card), row.place);
        if (row.card < row.count) {
            EXPECT_EQ(s.distance(row.card), row.distance);
        }
    }
}

TEST(WheelSessionTurning, NearestFirstFansOutFromTheFront) {
    EXPECT_EQ(numbers(make(screenful(5)).nearestFirst()), (Numbers{1, 2, 5, 3, 4}));
    Session s = make(screenful(4));
    s.turn(1);
    EXPECT_EQ(numbers(s.nearestFirst()), (Numbers{2, 1, 3, 4}));
}

// ---- Typing ----

std::vector<Window> desk() {
    return {win(1, "Terminal", "bash"), win(2, "Mail", "Inbox"), win(3, "Notes", "Groceries"), win(4, "Files", "Home")};
}

TEST(WheelSessionTyping, RefusedTextChangesNothing) {
    Session s = make(desk());
    s.turn(1);
    EXPECT_FALSE(s.type("zebra"));
    EXPECT_TRUE(s.typed().empty());
    EXPECT_EQ(numbers(s.shown()), (Numbers{1, 2, 3, 4}));
    EXPECT_EQ(s.front(), 1);
    EXPECT_EQ(s.spun(), 1);
}

TEST(WheelSessionTyping, FrontStaysWhileItMatchesElseTheFirstMatchComesForward) {
    Session s = make(desk());
    s.turn(1);  // Mail in front
    EXPECT_TRUE(s.typeLetter("o"));
    EXPECT_EQ(numbers(s.shown()), (Numbers{2, 3, 4}));
    EXPECT_EQ(s.frontWindow()->number, 2u);
    EXPECT_EQ(s.front(), 0);
    EXPECT_EQ(s.spun(), 0);

    Session t = make(desk());
    t.turn(1);
    EXPECT_TRUE(t.typeLetter("E"));  // Mail has no e: the most recently used match comes forward
    EXPECT_EQ(numbers(t.shown()), (Numbers{1, 3, 4}));
    EXPECT_EQ(t.frontWindow()->number, 1u);
}

TEST(WheelSessionTyping, AccentTypedComposedOrDecomposedFindsTheSameWindow) {
    for (std::string title : {"Caf\u00E9 menu", "Cafe\u0301 menu"}) {
        for (std::string typed : {"caf\u00E9", "cafe\u0301", "CAF\u00C9"}) {
            SCOPED_TRACE(title + " / " + typed);
            Session s = make({win(1, "Terminal", "cafe"), win(2, "Browser", title)});
            EXPECT_TRUE(s.type(typed));
            EXPECT_EQ(numbers(s.shown()), Numbers{2});
        }
    }
}

TEST(WheelSessionTyping, DeletingRemovesOneWholeCharacter) {
    struct Row {
        const char* name;
        std::string typed, left;
    };
    const Row table[] = {
        {"plain letter", "gro", "gr"},
        {"letter with a combining mark", "cafe\u0301", "caf"},
        {"composed letter", "caf\u00E9", "caf"},
        {"flag", "go\U0001F1E9\U0001F1EA", "go"},
        {"last letter", "g", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Session s = make({win(1, "Notes", "groceries"), win(2, "Browser", "Cafe\u0301"),
                          win(3, "Chat", "go\U0001F1E9\U0001F1EA team")});
        ASSERT_TRUE(s.type(row.typed));
        EXPECT_TRUE(s.deleteLetter());
        EXPECT_EQ(s.typed(), row.left);
    }
    Session empty = make(desk());
    EXPECT_FALSE(empty.deleteLetter());
}

TEST(WheelSessionTyping, EscapeClearsTheFilterOrLetsTheWheelClose) {
    Session s = make(desk());
    EXPECT_FALSE(s.escape());
    ASSERT_TRUE(s.type("mail"));
    EXPECT_TRUE(s.escape());
    EXPECT_TRUE(s.typed().empty());
    EXPECT_EQ(numbers(s.shown()), (Numbers{1, 2, 3, 4}));
    EXPECT_EQ(s.frontWindow()->number, 2u);  // the card in front stays in front
}

TEST(WheelSessionTyping, FilterLineCountsTheViewsWindowsWhateverIsTyped) {
    Session s = make({win(1, "Terminal", "bash"), win(2, "Terminal", "vim", WindowState::inDock()), win(3, "Mail"),
                      board(4)});
    EXPECT_EQ(s.filterField(), FilterField("", 0, 0, false));
    ASSERT_TRUE(s.type("term"));
    EXPECT_EQ(s.filterField().count, "2 of 3");
    ASSERT_EQ(s.setMode(Mode::desktop), Switched::changed);
    EXPECT_EQ(s.filterField().count, "1 of 2");
    ASSERT_EQ(s.setMode(Mode::boards), Switched::changed);  // no board matches: the filter is cleared
    EXPECT_EQ(s.filterField(), FilterField("", 0, 0, true));
}

// ---- Views ----

TEST(WheelSessionViews, SwitchingViews) {
    struct Row {
        const char* name;
        std::vector<Window> windows;
        Mode remembered, storedWindowsMode;
        std::vector<Mode> before;
        Mode to;
        Switched result;
        Mode mode, windowsMode;
    };
    const std::vector<Window> mixed{onScreen(1), inDock(2), board(3)};
    const Row table[] = {
        {"same view", mixed, Mode::all, Mode::all, {}, Mode::all, Switched::unchanged, Mode::all, Mode::all},
        {"to the Dock", mixed, Mode::all, Mode::all, {}, Mode::dock, Switched::changed, Mode::dock, Mode::dock},
        {"to boards keeps the window view", mixed, Mode::all, Mode::all, {Mode::dock}, Mode::boards,
         Switched::changed, Mode::boards, Mode::dock},
        {"boards again goes back", mixed, Mode::all, Mode::all, {Mode::desktop, Mode::boards}, Mode::boards,
         Switched::changed, Mode::desktop, Mode::desktop},
        {"back from boards to a view without windows", {board(1), inDock(2)}, Mode::boards, Mode::desktop, {},
         Mode::boards, Switched::changed, Mode::all, Mode::all},
        {"boards alone", {board(1), board(2)}, Mode::boards, Mode::all, {}, Mode::boards, Switched::unchanged,
         Mode::boards, Mode::all},
        {"empty view refused", {onScreen(1), onScreen(2)}, Mode::all, Mode::all, {}, Mode::dock, Switched::refused,
         Mode::all, Mode::all},
        {"no boards refused", {onScreen(1), inDock(2)}, Mode::all, Mode::all, {}, Mode::boards, Switched::refused,
         Mode::all, Mode::all},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Session s = make(row.windows, std::nullopt, row.remembered, row.storedWindowsMode);
        for (Mode m : row.before) ASSERT_EQ(s.setMode(m), Switched::changed);
        EXPECT_EQ(s.setMode(row.to), row.result);
        EXPECT_EQ(s.mode(), row.mode);
        EXPECT_EQ(s.windowsMode(), row.windowsMode);
        for (const auto& w : s.shown()) EXPECT_TRUE(Modes::has(s.mode(), w));
    }
}

TEST(WheelSessionViews, FrontStaysOnItsCardOrItsPlace) {
    Session s = make({inDock(1), onScreen(2), onScreen(3), inDock(4), inDock(5)});
    s.turn(2);  // card 3 in front
    ASSERT_EQ(s.setMode(Mode::desktop), Switched::changed);
    EXPECT_EQ(s.frontWindow()->number, 3u);
    EXPECT_EQ(s.front(), 1);
    ASSERT_EQ(s.setMode(Mode::dock), Switched::changed);  // gone from the view: the same place, limited
    EXPECT_EQ(numbers(s.shown()), (Numbers{1, 4, 5}));
    EXPECT_EQ(s.front(), 1);
    EXPECT_EQ(s.spun(), 1);
}

// ---- Window events ----

TEST(WheelSessionEvents, ClosedAndQuit) {
    Session s = make(screenful(4));
    s.turn(3);
    EXPECT_EQ(s.closed(99), Change::reshown);  // not in the showing: the same cards and front
    EXPECT_EQ(numbers(s.shown()), (Numbers{1, 2, 3, 4}));
    EXPECT_EQ(s.front(), 3);
    EXPECT_EQ(s.closed(4), Change::reshown);  // the front card: the same place, limited
    EXPECT_EQ(numbers(s.shown()), (Numbers{1, 2, 3}));
    EXPECT_EQ(s.front(), 2);
    EXPECT_EQ(s.spun(), 2);
    EXPECT_EQ(s.closed(1), Change::reshown);  // another card: the front card stays
    EXPECT_EQ(s.frontWindow()->number, 3u);
    EXPECT_EQ(s.closed(2), Change::reshown);
    EXPECT_EQ(s.closed(3), Change::ended);
    EXPECT_TRUE(s.shown().empty());
    EXPECT_EQ(s.frontWindow(), std::nullopt);
}

TEST(WheelSessionEvents, QuitRemovesTheAppsWindowsOfThatProcess) {
    auto withPid = [](std::uint32_t number, std::int32_t pid, std::string app) {
        Window w = win(number, std::move(app));
        w.pid = pid;
        return w;
    };
    Session s = make({withPid(1, 5, "Caf\u00E9"), withPid(2, 6, "Mail"), withPid(3, 5, "Cafe\u0301"),
                      withPid(4, 5, "Helper"), withPid(5, 7, "Caf\u00E9")});
    s.turn(2);  // window 3 in front
    EXPECT_EQ(s.quit(withPid(1, 5, "Caf\u00E9")), Change::reshown);
    EXPECT_EQ(numbers(s.everything()), (Numbers{2, 4, 5}));  // another process or app name stays
    EXPECT_EQ(s.front(), 2);                                 // the front went: the same place
    EXPECT_EQ(s.quit(withPid(2, 6, "Mail")), Change::reshown);
    EXPECT_EQ(s.frontWindow()->number, 5u);  // the front stayed
    EXPECT_EQ(s.quit(withPid(0, 5, "Helper")), Change::reshown);
    EXPECT_EQ(s.quit(withPid(0, 7, "Caf\u00E9")), Change::ended);
    EXPECT_TRUE(s.shown().empty());
}

TEST(WheelSessionEvents, StateChanges) {
    Session all = make(screenful(3));
    all.turn(1);
    EXPECT_EQ(all.changed(9, WindowState::inDock()), Change::none);
    EXPECT_EQ(all.changed(2, WindowState::inDock()), Change::repainted);
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.shown()[1].state, WindowState::inDock());
    EXPECT_EQ(all.everything()[1].state, WindowState::inDock());
    EXPECT_EQ(all.changed(2, WindowState::outOfSight()), Change::reshown);  // as closed
    EXPECT_EQ(numbers(all.everything()), (Numbers{1, 3}));

    Session desktop = make({onScreen(1), onScreen(2), inDock(3)}, std::nullopt, Mode::desktop);
    EXPECT_EQ(desktop.changed(1, WindowState::inDock()), Change::reshown);
    EXPECT_EQ(numbers(desktop.shown()), Numbers{2});
    EXPECT_EQ(desktop.changed(2, WindowState::shaded()), Change::reshown);  // the view ran out of windows
    EXPECT_EQ(desktop.mode(), Mode::all);
    EXPECT_EQ(desktop.waitingMode(), Mode::desktop);

    Session last = make({onScreen(1)});
    EXPECT_EQ(last.changed(1, WindowState::outOfSight()), Change::ended);
}

TEST(WheelSessionEvents, NewTitles) {
    Session s = make(desk());
    EXPECT_EQ(s.retitle({}), Change::none);
    EXPECT_EQ(s.retitle({{2, "Inbox"}, {9, "Other"}}), Change::none);  // nothing differed
    ASSERT_TRUE(s.type("o"));                                           // Mail, Notes, Files
    EXPECT_EQ(s.retitle({{3, "Shopping"}}), Change::repainted);         // still matches
    EXPECT_EQ(s.shown()[1].title, "Shopping");
    EXPECT_EQ(s.everything()[2].title, "Shopping");
    EXPECT_EQ(s.retitle({{4, "Desk"}}), Change::reshown);  // no longer matches
    EXPECT_EQ(numbers(s.shown()), (Numbers{2, 3}));
    EXPECT_EQ(s.retitle({{1, "todo"}}), Change::reshown);  // now matches
    EXPECT_EQ(numbers(s.shown()), (Numbers{1, 2, 3}));

    Session accents = make({win(1, "Browser", "Caf\u00E9")});
    EXPECT_EQ(accents.retitle({{1, "Cafe\u0301"}}), Change::none);
}

TEST(WheelSessionEvents, WindowsFoundLater) {
    Session s = make({onScreen(1), inDock(2)});
    EXPECT_EQ(s.add({onScreen(1), inDock(2)}), Change::none);
    EXPECT_EQ(s.add({win(3, "A", "", WindowState::outOfSight())}), Change::none);
    EXPECT_EQ(s.add({inDock(3), inDock(3)}), Change::reshown);
    EXPECT_EQ(numbers(s.shown()), (Numbers{1, 2, 3}));  // one card a window

    Session waiting = make({inDock(1), inDock(2)}, std::nullopt, Mode::desktop);
    EXPECT_EQ(waiting.add({inDock(3)}), Change::reshown);
    EXPECT_EQ(waiting.mode(), Mode::all);
    EXPECT_EQ(waiting.add({onScreen(4)}), Change::reshown);  // the waited-for view has windows again
    EXPECT_EQ(waiting.mode(), Mode::desktop);
    EXPECT_EQ(waiting.waitingMode(), std::nullopt);
    EXPECT_EQ(numbers(waiting.shown()), Numbers{4});
    EXPECT_EQ(waiting.add({inDock(5)}), Change::repainted);  // not in the view: the cards stand

    Session ordered = make(screenful(3));
    auto reversed = [](std::vector<Window> w) { return std::vector<Window>(w.rbegin(), w.rend()); };
    EXPECT_EQ(ordered.add({onScreen(4)}, reversed), Change::reshown);
    EXPECT_EQ(numbers(ordered.everything()), (Numbers{3, 2, 1, 4}));
    EXPECT_EQ(ordered.frontWindow()->number, 1u);  // the card in front stays in front
    EXPECT_EQ(ordered.front(), 2);
    EXPECT_EQ(ordered.spun(), 2);
}

}  // namespace
}  // namespace ulv
