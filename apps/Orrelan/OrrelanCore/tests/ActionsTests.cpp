// The row of action buttons: names, rows per state, which acts apply, moving along the row and
// the Command-key letters.
#include "OrrelanCore/Actions/Action.h"

#include <gtest/gtest.h>

#include <string>

namespace ulv {
namespace {

using Sight = BoardsNotice::Sight;
using A = Action;

struct NamedState {
    const char* name;
    WindowState state;
};

const NamedState states[] = {
    {"pinned, board shown", WindowState::pinnedHidden("Work", false)},
    {"pinned, board rolled up", WindowState::pinnedHidden("Work", true)},
    {"board rolled up", WindowState::board(Sight::rolledUp)},
    {"board tab rolled up", WindowState::board(Sight::tabRolledUp)},
    {"board shown", WindowState::board(Sight::shown)},
    {"board hidden", WindowState::board(Sight::hidden)},
    {"on screen", WindowState::onScreen()},
    {"in the Dock", WindowState::inDock()},
    {"rolled up", WindowState::shaded()},
    {"offscreen", WindowState::offScreen()},
    {"out of sight", WindowState::outOfSight()},
};

TEST(Action, NamesTitlesAndKeys) {
    struct Row {
        Action action;
        std::string_view title, log;
        std::optional<ActionInPlace> inPlace;
        std::optional<std::string_view> key;
    };
    const Row table[] = {
        {A::focus, "Switch To", "Focus", std::nullopt, std::nullopt},
        {A::restore, "Restore", "Restore", ActionInPlace::restore, "r"},
        {A::unshade, "Roll Down", "Unshade", ActionInPlace::unshade, "r"},
        {A::minimize, "Minimize", "Minimize", ActionInPlace::minimize, "m"},
        {A::close, "Close", "Close", ActionInPlace::close, "w"},
        {A::unshadeBoard, "Roll Down Board", "Unshade Board", std::nullopt, "r"},
        {A::showBoard, "Show Board", "Show Board", std::nullopt, "r"},
        {A::shade, "Roll Up", "Shade", ActionInPlace::shade, "r"},
    };
    ASSERT_EQ(std::size(table), allActions.size());
    for (std::size_t i = 0; i < allActions.size(); ++i) {
        const Row& row = table[i];
        SCOPED_TRACE(std::string(row.log));
        EXPECT_EQ(allActions[i], row.action);
        EXPECT_EQ(title(row.action), row.title);
        EXPECT_EQ(rawValue(row.action), row.log);
        EXPECT_EQ(actionFromRaw(row.log), row.action);
        EXPECT_EQ(inPlace(row.action), row.inPlace);
        EXPECT_EQ(commandKey(row.action), row.key);
    }
    EXPECT_EQ(actionFromRaw("Switch To"), std::nullopt);  // a title is no log name
    EXPECT_EQ(actionFromRaw("focus"), std::nullopt);
}

TEST(Actions, EveryPlaceOfTheRowHoldsOnlyItsActs) {
    const auto& places = Actions::places();
    for (const auto& s : states) {
        for (bool shading : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (shading ? ", shading" : ""));
            const auto row = Actions::row(s.state, shading);
            for (std::size_t place = 0; place < row.size(); ++place) {
                const auto& allowed = places[place];
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), row[place]), allowed.end());
            }
        }
    }
}

TEST(Actions, RowsAndWhatAppliesByState) {
    // Per state, the second act of the row without and with rolling up, then for each act whether
    // it applies without access, with access, and with access and rolling up.
    struct Applies {
        bool bare, accessible, shading;
    };
    struct Row {
        const char* name;
        Action second, secondShading;
        Applies focus, restore, unshade, minimize, close, unshadeBoard, showBoard, shade;
    };
    constexpr Applies no{false, false, false}, yes{true, true, true}, withAccess{false, true, true},
        withShading{false, false, true};
    const Row table[] = {
        {"pinned, board shown", A::showBoard, A::showBoard, yes, no, no, no, no, no, yes, no},
        {"pinned, board rolled up", A::unshadeBoard, A::unshadeBoard, withAccess, no, no, no, no, withAccess, no, no},
        {"board rolled up", A::unshade, A::unshade, yes, no, yes, no, no, no, no, no},
        {"board tab rolled up", A::unshade, A::unshade, yes, no, yes, no, no, no, no, no},
        {"board shown", A::shade, A::shade, yes, no, no, no, no, no, no, yes},
        {"board hidden", A::shade, A::shade, yes, no, no, no, no, no, no, yes},
        {"on screen", A::restore, A::shade, yes, no, no, withAccess, withAccess, no, no, withShading},
        {"in the Dock", A::restore, A::restore, yes, withAccess, no, no, withAccess, no, no, no},
        {"rolled up", A::unshade, A::unshade, yes, no, withAccess, no, withAccess, no, no, no},
        {"offscreen", A::restore, A::restore, yes, no, no, no, withAccess, no, no, no},
        {"out of sight", A::restore, A::restore, yes, no, no, no, no, no, no, no},
    };
    ASSERT_EQ(std::size(table), std::size(states));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const Row& row = table[i];
        const WindowState& state = states[i].state;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Actions::row(state), (std::array<Action, 4>{A::focus, row.second, A::minimize, A::close}));
        EXPECT_EQ(Actions::row(state, true), (std::array<Action, 4>{A::focus, row.secondShading, A::minimize, A::close}));
        const std::pair<Action, Applies> acts[] = {
            {A::focus, row.focus},       {A::restore, row.restore},           {A::unshade, row.unshade},
            {A::minimize, row.minimize}, {A::close, row.close},               {A::unshadeBoard, row.unshadeBoard},
            {A::showBoard, row.showBoard}, {A::shade, row.shade},
        };
        for (const auto& [action, applies] : acts) {
            SCOPED_TRACE(std::string(rawValue(action)));
            EXPECT_EQ(Actions::applies(action, state, false, false), applies.bare);
            EXPECT_EQ(Actions::applies(action, state, true, false), applies.accessible);
            EXPECT_EQ(Actions::applies(action, state, true, true), applies.shading);
        }
    }
}

TEST(Actions, BoardFirstAndRollingDownFirst) {
    EXPECT_EQ(Actions::boardFirst(WindowState::pinnedHidden("W", true)), A::unshadeBoard);
    EXPECT_EQ(Actions::boardFirst(WindowState::pinnedHidden("W", false)), A::showBoard);
    for (const auto& s : states) {
        SCOPED_TRACE(s.name);
        if (!s.state.isPinnedHidden()) {
            EXPECT_EQ(Actions::boardFirst(s.state), std::nullopt);
        }
        EXPECT_EQ(Actions::focusUnshadesFirst(s.state), s.state.kind() == WindowState::Case::shaded);
    }
}

TEST(Actions, MovingAlongTheRowSkipsWhatDoesNotApplyAndStopsAtTheEnds) {
    struct Row {
        const char* name;
        WindowState state;
        bool accessible, shading;
        Action from;
        int by;
        std::optional<Action> next;
    };
    const Row table[] = {
        {"past the right end", WindowState::onScreen(), true, false, A::close, 1, std::nullopt},
        {"back from close", WindowState::onScreen(), true, false, A::close, -1, A::minimize},
        {"back skipping minimize and restore", WindowState::offScreen(), true, false, A::close, -1, A::focus},
        {"forward skipping restore", WindowState::onScreen(), true, false, A::focus, 1, A::minimize},
        {"forward to rolling up", WindowState::onScreen(), false, true, A::focus, 1, A::shade},
        {"forward with nothing applying", WindowState::onScreen(), false, false, A::focus, 1, std::nullopt},
        {"behind a rolled-up board without access", WindowState::pinnedHidden("W", true), false, false, A::focus, 1,
         std::nullopt},
        {"past the left end", WindowState::inDock(), true, false, A::focus, -1, std::nullopt},
        {"not in the row", WindowState::inDock(), true, false, A::shade, 1, std::nullopt},
        {"no step, applies", WindowState::inDock(), true, false, A::restore, 0, A::restore},
        {"no step, does not apply", WindowState::inDock(), false, false, A::restore, 0, std::nullopt},
        {"back to rolling down", WindowState::shaded(), true, false, A::close, -1, A::unshade},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Actions::next(row.from, row.by, row.state, row.accessible, row.shading), row.next);
    }
}

TEST(Actions, CommandLetters) {
    struct Row {
        const char* name;
        std::string letters;
        WindowState state;
        bool shading;
        std::optional<Action> action;
    };
    const Row table[] = {
        {"M restores in the Dock", "m", WindowState::inDock(), false, A::restore},
        {"M minimizes on screen", "m", WindowState::onScreen(), false, A::minimize},
        {"R on screen", "r", WindowState::onScreen(), false, A::restore},
        {"R on screen with rolling up", "r", WindowState::onScreen(), true, A::shade},
        {"R rolled up", "r", WindowState::shaded(), false, A::unshade},
        {"R behind a shown board", "r", WindowState::pinnedHidden("", false), false, A::showBoard},
        {"R behind a rolled-up board", "r", WindowState::pinnedHidden("", true), false, A::unshadeBoard},
        {"R on a rolled-up board", "r", WindowState::board(Sight::rolledUp), false, A::unshade},
        {"R on a board", "r", WindowState::board(Sight::shown), false, A::shade},
        {"W on a board, whether or not it applies", "w", WindowState::board(Sight::shown), false, A::close},
        {"unknown letter", "x", WindowState::onScreen(), false, std::nullopt},
        {"upper case", "M", WindowState::onScreen(), false, std::nullopt},
        {"two letters", "mw", WindowState::onScreen(), false, std::nullopt},
        {"nothing", "", WindowState::onScreen(), false, std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Actions::command(row.letters, row.state, row.shading), row.action);
    }
}

}  // namespace
}  // namespace ulv
