// What the wheel says to assistive technology, character for character.
#include "OrrelanCore/Spoken/Spoken.h"

#include <gtest/gtest.h>

#include <string>

namespace ulv {
namespace {

using Sight = BoardsNotice::Sight;

Window card(std::string app, std::string title, WindowState state = WindowState::onScreen()) {
    return Window(1, 10, std::move(app), std::move(title), Size{640, 480}, std::move(state));
}

TEST(Spoken, CardNames) {
    struct Row {
        Window window;
        std::string spoken;
    };
    const Row table[] = {
        {card("Terminal", "Terminal"), "Terminal"},
        {card("Terminal", "bash", WindowState::inDock()), "Terminal, bash, in the taskbar"},
        {card("Terminal", "Terminal", WindowState::inDock()), "Terminal, in the taskbar"},
        {card("", "Notes"), ", Notes"},
        {card("Mail", ""), "Mail"},
        {card("Board", "Work", WindowState::board(Sight::hiddenRolledUp)), "Board, Work, hidden, rolled up"},
        {card("Files", "Home", WindowState::pinnedHidden("", true)), "Files, Home, pinned to a board, hidden"},
        {card("Caf\u00E9", "Cafe\u0301"), "Caf\u00E9"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.spoken);
        EXPECT_EQ(Spoken::card(row.window), row.spoken);
    }
    EXPECT_EQ(Spoken::cardHelp, "Switches to this item.");
}

TEST(Spoken, ActionNamesAreTheButtonTitles) {
    const std::pair<Action, std::string_view> names[] = {
        {Action::focus, "Switch To"},       {Action::restore, "Restore"},   {Action::unshade, "Roll Down"},
        {Action::minimize, "Minimize"},     {Action::close, "Close"},       {Action::unshadeBoard, "Roll Down Board"},
        {Action::showBoard, "Show Board"},  {Action::shade, "Roll Up"},
    };
    for (const auto& [action, name] : names) EXPECT_EQ(Spoken::action(action), name);
}

TEST(Spoken, ActionHelp) {
    struct Row {
        const char* name;
        Action action;
        WindowState state;
        std::optional<std::string> help;
    };
    const Row table[] = {
        {"roll down a board in view", Action::unshade, WindowState::board(Sight::rolledUp), "Rolls this board down."},
        {"roll down a hidden board", Action::unshade, WindowState::board(Sight::hiddenRolledUp),
         "Shows this board and rolls it down."},
        {"roll up a board in view", Action::shade, WindowState::board(Sight::shown),
         "Rolls this board up to its title bar."},
        {"roll up a board on an inactive tab", Action::shade, WindowState::board(Sight::tabNotShowing),
         "Shows this board and rolls it up to its title bar."},
        {"switch to a board", Action::focus, WindowState::board(Sight::shown), std::nullopt},
        {"close a board", Action::close, WindowState::board(Sight::shown), std::nullopt},
        {"roll up a window", Action::shade, WindowState::onScreen(), "Rolls this window up to its title bar."},
        {"roll up a window hidden by a board", Action::shade, WindowState::pinnedHidden("Work", false),
         "Rolls this window up to its title bar."},
        {"show a named board", Action::showBoard, WindowState::pinnedHidden("Work", false),
         "Shows the board Work and switches to this window."},
        {"show an unnamed board", Action::showBoard, WindowState::pinnedHidden("", false),
         "Shows its board and switches to this window."},
        {"roll down a named board", Action::unshadeBoard, WindowState::pinnedHidden("Work", true),
         "Rolls down the board Work and switches to this window."},
        {"roll down an unnamed board", Action::unshadeBoard, WindowState::pinnedHidden("", true),
         "Rolls down its board and switches to this window."},
        {"switch to a pinned window", Action::focus, WindowState::pinnedHidden("Work", true), std::nullopt},
        {"close a window", Action::close, WindowState::onScreen(), std::nullopt},
        {"restore a window", Action::restore, WindowState::inDock(), std::nullopt},
        {"roll down a window", Action::unshade, WindowState::shaded(), std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Spoken::actionHelp(row.action, card("App", "Doc", row.state)), row.help);
    }
}

TEST(Spoken, ViewsKindsFilterAndWheel) {
    const std::tuple<Mode, std::string_view, std::string_view> views[] = {
        {Mode::all, "All", "Shows windows from both the Desktop and Dock views."},
        {Mode::desktop, "Desktop", "Shows the windows on the desktop."},
        {Mode::dock, "Dock",
         "Shows windows that are rolled up, hidden with a board or offscreen, plus minimized windows when "
         "Accessibility access is on."},
        {Mode::boards, "Boards", "Shows boards."},
    };
    for (const auto& [mode, name, help] : views) {
        EXPECT_EQ(Spoken::mode(mode), name);
        EXPECT_EQ(Spoken::modeHelp(mode), help);
    }
    EXPECT_EQ(Spoken::kind(ModeKind::windows), "Windows");
    EXPECT_EQ(Spoken::kind(ModeKind::boards), "Boards");
    EXPECT_EQ(Spoken::kindHelp(ModeKind::windows), "Shows windows.");
    EXPECT_EQ(Spoken::kindHelp(ModeKind::boards), "Shows boards.");
    EXPECT_EQ(Spoken::filter(true), "Filter boards");
    EXPECT_EQ(Spoken::filter(false), "Filter windows");
    EXPECT_EQ(Spoken::wheel(true), "Boards");
    EXPECT_EQ(Spoken::wheel(false), "Windows");

    EXPECT_EQ(Spoken::filterHelp(FilterField("", 0, 0, true)), "Type part of a board name to narrow the list.");
    EXPECT_EQ(Spoken::filterHelp(FilterField("", 0, 0, false)),
              "Type part of an app name or window title to narrow the list.");
    EXPECT_EQ(Spoken::filterHelp(FilterField("wo", 3, 3, true)), "Showing 3 of 3 boards.");
    EXPECT_EQ(Spoken::filterHelp(FilterField("te", 2, 9, false)), "Showing 2 of 9 windows.");
}

TEST(Spoken, NoteWithoutAccessibility) {
    EXPECT_EQ(Spoken::noAccessibility(), "To restore, minimize and close windows, allow access in Quistel's Settings.");
    for (Mode mode : allModes) {
        SCOPED_TRACE(std::string(rawValue(mode)));
        EXPECT_EQ(Spoken::saysNoAccessibility(false, mode), mode != Mode::boards);
        EXPECT_FALSE(Spoken::saysNoAccessibility(true, mode));
    }
}

}  // namespace
}  // namespace ulv
