// The words, labels and log names of the window states.
#include "OrrelanCore/Windows/WindowState.h"

#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonCore/Text/UnicodeText.h"

#include <utility>

namespace ulv {

namespace {

using Sight = BoardsNotice::Sight;

// The board's name as the user is told it: an unnamed board is "a board".
std::string boardCalled(const std::string& name) { return name.empty() ? std::string("a board") : name; }

}  // namespace

WindowState WindowState::pinnedHidden(std::string board, bool rolledUp) {
    WindowState state(Case::pinnedHidden);
    state.board_ = std::move(board);
    state.rolledUp_ = rolledUp;
    return state;
}

WindowState WindowState::board(Sight sight) {
    WindowState state(Case::board);
    state.sight_ = sight;
    return state;
}

std::optional<Sight> WindowState::sight() const {
    if (kind_ != Case::board) return std::nullopt;
    return sight_;
}

std::string_view WindowState::name() const {
    switch (kind_) {
        case Case::pinnedHidden: return rolledUp_ ? "pinnedRolledUp" : "pinnedHidden";
        case Case::board:
            switch (sight_) {
                case Sight::shown: return "boardShown";
                case Sight::rolledUp: return "boardRolledUp";
                case Sight::hidden: return "boardHidden";
                case Sight::hiddenRolledUp: return "boardHiddenRolledUp";
                case Sight::tabNotShowing: return "boardTabNotShowing";
                case Sight::tabRolledUp: return "boardTabRolledUp";
            }
            break;
        case Case::onScreen: return "onScreen";
        case Case::inDock: return "inDock";
        case Case::shaded: return "shaded";
        case Case::offScreen: return "offScreen";
        case Case::outOfSight: return "outOfSight";
    }
    return "onScreen";
}

std::string WindowState::words() const {
    switch (kind_) {
        case Case::pinnedHidden: return "pinned to " + boardCalled(board_) + ", hidden";
        case Case::board:
            switch (sight_) {
                case Sight::shown: return "";
                case Sight::rolledUp: return "rolled up";
                case Sight::hidden: return "hidden";
                case Sight::hiddenRolledUp: return "hidden, rolled up";
                case Sight::tabNotShowing: return "inactive tab";
                case Sight::tabRolledUp: return "inactive tab, rolled up";
            }
            break;
        case Case::onScreen: return "";
        case Case::inDock: return PlaceNames::onThisDesktop("in the Dock");
        case Case::shaded: return "rolled up";
        case Case::offScreen: return "offscreen";
        case Case::outOfSight: return "";
    }
    return "";
}

std::optional<std::string> WindowState::label() const {
    switch (kind_) {
        case Case::pinnedHidden: return "(Pinned to " + boardCalled(board_) + " \u00B7 Hidden)";
        case Case::board:
            switch (sight_) {
                case Sight::shown: return std::nullopt;
                case Sight::rolledUp: return "(Rolled Up)";
                case Sight::hidden:
                case Sight::hiddenRolledUp: return "(Hidden)";
                case Sight::tabNotShowing:
                case Sight::tabRolledUp: return "(Inactive Tab)";
            }
            break;
        case Case::onScreen: return std::nullopt;
        case Case::inDock: return "(Minimized)";
        case Case::shaded: return "(Rolled Up)";
        case Case::offScreen: return "(Offscreen)";
        case Case::outOfSight: return std::nullopt;
    }
    return std::nullopt;
}

bool WindowState::isPutAway() const {
    switch (kind_) {
        case Case::pinnedHidden:
        case Case::inDock:
        case Case::shaded:
        case Case::offScreen: return true;
        case Case::board:
        case Case::onScreen:
        case Case::outOfSight: return false;
    }
    return false;
}

bool operator==(const WindowState& a, const WindowState& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case WindowState::Case::pinnedHidden:
            return a.rolledUp_ == b.rolledUp_ && UnicodeText::canonicallyEqual(a.board_, b.board_);
        case WindowState::Case::board: return a.sight_ == b.sight_;
        default: return true;
    }
}

}  // namespace ulv
