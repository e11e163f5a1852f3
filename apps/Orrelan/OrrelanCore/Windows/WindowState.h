// Where a window of the wheel is, and the names and words the cards and log lines use for it.
#pragma once

#include "CommonCore/Notices/BoardsNotice.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulv {

class WindowState {
public:
    enum class Case {
        pinnedHidden,  // hidden by a board of the boards app (pinned to it)
        board,         // the card is a board of the boards app
        onScreen,      // on a display of this desktop
        inDock,        // minimized into the Dock
        shaded,        // rolled up behind a strip
        offScreen,     // parked off the displays
        outOfSight,    // listed, but neither on a display of this desktop nor put away
    };

    // On screen.
    WindowState() = default;

    // `board` is the board's name and may be empty; `rolledUp` tells that the board is rolled up.
    static WindowState pinnedHidden(std::string board, bool rolledUp);
    static WindowState board(BoardsNotice::Sight sight);
    static WindowState onScreen() { return WindowState(Case::onScreen); }
    static WindowState inDock() { return WindowState(Case::inDock); }
    static WindowState shaded() { return WindowState(Case::shaded); }
    static WindowState offScreen() { return WindowState(Case::offScreen); }
    static WindowState outOfSight() { return WindowState(Case::outOfSight); }

    Case kind() const { return kind_; }
    // The board's name of a pinned window; empty for every other state.
    const std::string& boardName() const { return board_; }
    // Whether the board of a pinned window is rolled up; false for every other state.
    bool boardRolledUp() const { return rolledUp_; }
    // How a board card's board is seen; none for every other state.
    std::optional<BoardsNotice::Sight> sight() const;

    // The state's name in log lines, e.g. "pinnedRolledUp" or "boardTabNotShowing".
    std::string_view name() const;
    // What a card's detail line and spoken description say of the state; empty when nothing.
    std::string words() const;
    // The parenthesized note under a card, e.g. "(Minimized)"; none when the state has none.
    std::optional<std::string> label() const;

    bool isPutAway() const;
    bool isBoard() const { return kind_ == Case::board; }
    bool isPinnedHidden() const { return kind_ == Case::pinnedHidden; }

    // Same case and same payload; board names compare as the user reads them.
    friend bool operator==(const WindowState& a, const WindowState& b);

private:
    explicit WindowState(Case kind) : kind_(kind) {}

    Case kind_ = Case::onScreen;
    std::string board_;
    bool rolledUp_ = false;
    BoardsNotice::Sight sight_ = BoardsNotice::Sight::shown;
};

}  // namespace ulv
