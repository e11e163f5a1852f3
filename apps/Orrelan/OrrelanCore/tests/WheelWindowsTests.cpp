// The wheel's windows: what each state is called and says, the filter's test, the card's detail
// line, which view shows which state, and a board's colour.
#include "OrrelanCore/Windows/BoardTint.h"
#include "OrrelanCore/Windows/Mode.h"
#include "OrrelanCore/Windows/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

using Sight = BoardsNotice::Sight;

Window window(std::string app, std::string title, WindowState state = WindowState::onScreen()) {
    return Window(7, 70, std::move(app), std::move(title), Size{800, 600}, std::move(state));
}

TEST(WheelWindowState, NamesWordsAndLabelsOfEveryState) {
    struct Row {
        WindowState state;
        std::string_view name;
        std::string words;
        std::optional<std::string> label;
        bool putAway;
    };
    const Row table[] = {
        {WindowState::pinnedHidden("Work", false), "pinnedHidden", "pinned to Work, hidden",
         "(Pinned to Work \u00B7 Hidden)", true},
        {WindowState::pinnedHidden("Work", true), "pinnedRolledUp", "pinned to Work, hidden",
         "(Pinned to Work \u00B7 Hidden)", true},
        {WindowState::pinnedHidden("", false), "pinnedHidden", "pinned to a board, hidden",
         "(Pinned to a board \u00B7 Hidden)", true},
        {WindowState::board(Sight::shown), "boardShown", "", std::nullopt, false},
        {WindowState::board(Sight::rolledUp), "boardRolledUp", "rolled up", "(Rolled Up)", false},
        {WindowState::board(Sight::hidden), "boardHidden", "hidden", "(Hidden)", false},
        {WindowState::board(Sight::hiddenRolledUp), "boardHiddenRolledUp", "hidden, rolled up", "(Hidden)", false},
        {WindowState::board(Sight::tabNotShowing), "boardTabNotShowing", "inactive tab", "(Inactive Tab)", false},
        {WindowState::board(Sight::tabRolledUp), "boardTabRolledUp", "inactive tab, rolled up", "(Inactive Tab)",
         false},
        {WindowState::onScreen(), "onScreen", "", std::nullopt, false},
        {WindowState::inDock(), "inDock", "in the taskbar", "(Minimized)", true},
        {WindowState::shaded(), "shaded", "rolled up", "(Rolled Up)", true},
        {WindowState::offScreen(), "offScreen", "offscreen", "(Offscreen)", true},
        {WindowState::outOfSight(), "outOfSight", "", std::nullopt, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name) + " " + row.words);
        EXPECT_EQ(row.state.name(), row.name);
        EXPECT_EQ(row.state.words(), row.words);
        EXPECT_EQ(row.state.label(), row.label);
        EXPECT_EQ(window("App", "Doc", row.state).label(), row.label);
        EXPECT_EQ(row.state.isPutAway(), row.putAway);
        EXPECT_EQ(row.state.isBoard(), row.state.kind() == WindowState::Case::board);
        EXPECT_EQ(row.state.isPinnedHidden(), row.state.kind() == WindowState::Case::pinnedHidden);
    }
}

TEST(WheelWindowState, EqualWhenCaseAndPayloadAreEqual) {
    EXPECT_EQ(WindowState(), WindowState::onScreen());
    EXPECT_EQ(WindowState::pinnedHidden("Caf\u00E9", true), WindowState::pinnedHidden("Cafe\u0301", true));
    EXPECT_NE(WindowState::pinnedHidden("Work", true), WindowState::pinnedHidden("Work", false));
    EXPECT_NE(WindowState::pinnedHidden("Work", false), WindowState::pinnedHidden("Home", false));
    EXPECT_NE(WindowState::board(Sight::shown), WindowState::board(Sight::hidden));
    EXPECT_NE(WindowState::inDock(), WindowState::shaded());
    EXPECT_EQ(WindowState::board(Sight::tabRolledUp).sight(), Sight::tabRolledUp);
    EXPECT_EQ(WindowState::shaded().sight(), std::nullopt);
}

TEST(WheelWindow, FilterMatchesAppOrTitleWhateverTheCaseAndSpelling) {
    const Window mail = window("Mail", "Inbox \u2014 Caf\u00E9 notes");
    const Window decomposed = window("Mail", "Inbox \u2014 Cafe\u0301 notes");
    struct Row {
        std::string text;
        bool matches;
    };
    const Row table[] = {
        {"", true},
        {"mAI", true},                // part of the app name, other letter case
        {"inbox", true},              // only in the title
        {"Caf\u00E9", true},          // typed composed
        {"Cafe\u0301", true},         // typed decomposed
        {"CAF\u00C9", true},
        {"Cafe notes", false},        // the accent is part of the letter
        {"Calendar", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(mail.has(row.text), row.matches);
        EXPECT_EQ(decomposed.has(row.text), row.matches);
    }
}

TEST(WheelWindow, DetailLeavesOutATitleThatIsTheAppNameAndEmptyWords) {
    struct Row {
        Window window;
        std::string detail;
    };
    const Row table[] = {
        {window("Terminal", "Terminal"), ""},
        {window("Terminal", "Terminal", WindowState::inDock()), "in the taskbar"},
        {window("Terminal", "bash", WindowState::inDock()), "bash  \u00B7  in the taskbar"},
        {window("Terminal", "bash"), "bash"},
        {window("Caf\u00E9", "Cafe\u0301", WindowState::shaded()), "rolled up"},
        {window("Notes", "", WindowState::offScreen()), "offscreen"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.detail);
        EXPECT_EQ(row.window.detail(), row.detail);
    }
}

TEST(WheelWindow, EqualFieldByFieldWithTextsAsTheUserReadsThem) {
    Window a = window("Caf\u00E9", "Menu");
    Window b = window("Cafe\u0301", "Menu");
    EXPECT_EQ(a, b);
    b.title = "menu";
    EXPECT_NE(a, b);
    b = a;
    b.boardColour = "E64D1A";
    EXPECT_NE(a, b);
    b = a;
    b.state = WindowState::inDock();
    EXPECT_NE(a, b);
}

TEST(WheelMode, WhichViewShowsWhichState) {
    struct Row {
        WindowState state;
        bool all, desktop, dock, boards;
    };
    const Row table[] = {
        {WindowState::pinnedHidden("B", false), true, false, true, false},
        {WindowState::board(Sight::shown), false, false, false, true},
        {WindowState::board(Sight::hiddenRolledUp), false, false, false, true},
        {WindowState::onScreen(), true, true, false, false},
        {WindowState::inDock(), true, false, true, false},
        {WindowState::shaded(), true, false, true, false},
        {WindowState::offScreen(), true, false, true, false},
        {WindowState::outOfSight(), false, false, false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.state.name()));
        const Window w = window("App", "Doc", row.state);
        EXPECT_EQ(Modes::has(Mode::all, w), row.all);
        EXPECT_EQ(Modes::has(Mode::desktop, w), row.desktop);
        EXPECT_EQ(Modes::has(Mode::dock, w), row.dock);
        EXPECT_EQ(Modes::has(Mode::boards, w), row.boards);
    }
}

TEST(WheelMode, StoredWordsAreReadBackExactly) {
    const std::pair<Mode, std::string_view> words[] = {
        {Mode::all, "All"}, {Mode::desktop, "Desktop"}, {Mode::dock, "Dock"}, {Mode::boards, "Boards"}};
    for (const auto& [mode, word] : words) {
        EXPECT_EQ(rawValue(mode), word);
        EXPECT_EQ(modeFromRaw(word), mode);
    }
    EXPECT_EQ(modeFromRaw("all"), std::nullopt);
    EXPECT_EQ(modeFromRaw("Windows"), std::nullopt);
    EXPECT_EQ(modeKindFromRaw("Boards"), ModeKind::boards);
    EXPECT_EQ(modeKindFromRaw("Windows"), ModeKind::windows);
    EXPECT_EQ(modeKindFromRaw("boards"), std::nullopt);
    EXPECT_EQ(rawValue(ModeKind::windows), "Windows");
    EXPECT_EQ(Modes::kind(Mode::boards), ModeKind::boards);
    for (Mode mode : Modes::windowViews) EXPECT_EQ(Modes::kind(mode), ModeKind::windows);
}

TEST(WheelMode, BarsOfViewsAndKinds) {
    EXPECT_EQ(Modes::offered(false), (std::vector<Mode>{Mode::all, Mode::desktop, Mode::dock}));
    EXPECT_EQ(Modes::offered(true), (std::vector<Mode>{Mode::all, Mode::desktop, Mode::dock, Mode::boards}));
    EXPECT_TRUE(Modes::showsWindowViews(Mode::dock));
    EXPECT_FALSE(Modes::showsWindowViews(Mode::boards));
    EXPECT_TRUE(Modes::showsKinds(false, Mode::boards));
    EXPECT_TRUE(Modes::showsKinds(true, Mode::all));
    EXPECT_FALSE(Modes::showsKinds(false, Mode::desktop));
}

TEST(WheelBoardTint, ReadsSixHexadecimalDigits) {
    using Colour = BoardTint::Colour;
    struct Row {
        std::optional<std::string_view> text;
        std::optional<Colour> colour;
    };
    const Row table[] = {
        {"E64D1A", Colour{230.0 / 255, 77.0 / 255, 26.0 / 255}},
        {"e64d1a", Colour{230.0 / 255, 77.0 / 255, 26.0 / 255}},
        {"000000", Colour{0, 0, 0}},
        {"FFFFFF", Colour{1, 1, 1}},
        {"+0000FF", std::nullopt},  // seven characters
        {"+000FF", Colour{0, 0, 1}},
        {"-00000", Colour{0, 0, 0}},
        {"-00001", std::nullopt},
        {"E64D1", std::nullopt},
        {"E64D1A0", std::nullopt},
        {"E64G1A", std::nullopt},
        {"E6 D1A", std::nullopt},
        {"+-0000", std::nullopt},
        {"\u00C964D1A", std::nullopt},  // six characters, one of them no digit
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.text.value_or("(none)")));
        EXPECT_EQ(BoardTint::colour(row.text), row.colour);
    }
}

}  // namespace
}  // namespace ulv
