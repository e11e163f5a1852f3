// Where a window of the wheel is, as far as the window rules decide it: the states they give and
// their payloads. The wheel's full window state, with its board cards, names, words and labels,
// takes this header's place.
#pragma once

#include <string>
#include <utility>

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
    static WindowState pinnedHidden(std::string board, bool rolledUp) {
        WindowState s(Case::pinnedHidden);
        s.board_ = std::move(board);
        s.rolledUp_ = rolledUp;
        return s;
    }
    static WindowState onScreen() { return WindowState(Case::onScreen); }
    static WindowState inDock() { return WindowState(Case::inDock); }
    static WindowState shaded() { return WindowState(Case::shaded); }
    static WindowState offScreen() { return WindowState(Case::offScreen); }

    Case kind() const { return kind_; }
    // The board's name of a pinned window; empty for every other state.
    const std::string& boardName() const { return board_; }
    // Whether the board of a pinned window is rolled up; false for every other state.
    bool boardRolledUp() const { return rolledUp_; }

    friend bool operator==(const WindowState&, const WindowState&) = default;

private:
    explicit WindowState(Case kind) : kind_(kind) {}

    Case kind_ = Case::onScreen;
    std::string board_;
    bool rolledUp_ = false;
};

}  // namespace ulv
