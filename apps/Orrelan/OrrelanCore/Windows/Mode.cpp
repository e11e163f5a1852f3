// The views' stored words and which windows each view holds.
#include "OrrelanCore/Windows/Mode.h"

namespace ulv {

std::string_view rawValue(Mode mode) {
    switch (mode) {
        case Mode::all: return "All";
        case Mode::desktop: return "Desktop";
        case Mode::dock: return "Dock";
        case Mode::boards: return "Boards";
    }
    return "All";
}

std::optional<Mode> modeFromRaw(std::string_view raw) {
    for (Mode mode : allModes)
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

std::string_view rawValue(ModeKind kind) { return kind == ModeKind::boards ? "Boards" : "Windows"; }

std::optional<ModeKind> modeKindFromRaw(std::string_view raw) {
    for (ModeKind kind : {ModeKind::windows, ModeKind::boards})
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

namespace Modes {

ModeKind kind(Mode mode) { return mode == Mode::boards ? ModeKind::boards : ModeKind::windows; }

bool has(Mode mode, const Window& window) {
    using Case = WindowState::Case;
    const Case state = window.state.kind();
    switch (mode) {
        case Mode::all: return state != Case::board && state != Case::outOfSight;
        case Mode::desktop: return state == Case::onScreen;
        case Mode::dock: return window.state.isPutAway();
        case Mode::boards: return state == Case::board;
    }
    return false;
}

std::vector<Mode> offered(bool boards) {
    std::vector<Mode> out(windowViews.begin(), windowViews.end());
    if (boards) out.push_back(Mode::boards);
    return out;
}

bool showsWindowViews(Mode chosen) { return chosen != Mode::boards; }

bool showsKinds(bool boards, Mode chosen) { return chosen == Mode::boards || boards; }

}  // namespace Modes

}  // namespace ulv
