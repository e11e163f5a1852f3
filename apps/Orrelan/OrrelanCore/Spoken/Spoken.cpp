// The wheel's spoken texts.
#include "OrrelanCore/Spoken/Spoken.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonCore/Text/UnicodeText.h"

namespace ulv::Spoken {

std::string card(const Window& window) {
    std::string out = window.app;
    if (!window.title.empty() && !UnicodeText::canonicallyEqual(window.title, window.app)) out += ", " + window.title;
    if (auto words = window.state.words(); !words.empty()) out += ", " + words;
    return out;
}

std::string_view action(Action action) { return title(action); }

std::optional<std::string> actionHelp(Action action, const Window& window) {
    const WindowState& state = window.state;
    if (auto sight = state.sight()) {
        const bool inView = BoardsNotice::isInView(*sight);
        if (action == Action::unshade)
            return inView ? "Rolls this board down." : "Shows this board and rolls it down.";
        if (action == Action::shade)
            return inView ? "Rolls this board up to its title bar." : "Shows this board and rolls it up to its title bar.";
        return std::nullopt;
    }
    if (action == Action::shade) return "Rolls this window up to its title bar.";
    if (state.isPinnedHidden()) {
        const std::string board = state.boardName().empty() ? "its board" : "the board " + state.boardName();
        if (action == Action::showBoard) return "Shows " + board + " and switches to this window.";
        if (action == Action::unshadeBoard) return "Rolls down " + board + " and switches to this window.";
    }
    return std::nullopt;
}

std::string_view mode(Mode mode) { return rawValue(mode); }

std::string_view modeHelp(Mode mode) {
    switch (mode) {
        case Mode::all: return "Shows windows from both the Desktop and Dock views.";
        case Mode::desktop: return "Shows the windows on the desktop.";
        case Mode::dock:
            return "Shows windows that are rolled up, hidden with a board or offscreen, plus minimized windows when "
                   "Accessibility access is on.";
        case Mode::boards: return "Shows boards.";
    }
    return "";
}

std::string_view kind(ModeKind kind) { return rawValue(kind); }

std::string_view kindHelp(ModeKind kind) { return kind == ModeKind::boards ? "Shows boards." : "Shows windows."; }

std::string_view filter(bool boards) { return boards ? "Filter boards" : "Filter windows"; }

std::string filterHelp(const FilterField& field) {
    if (!field.count)
        return field.boards ? "Type part of a board name to narrow the list."
                            : "Type part of an app name or window title to narrow the list.";
    return "Showing " + *field.count + " " + (field.boards ? "boards" : "windows") + ".";
}

std::string_view wheel(bool boards) { return boards ? "Boards" : "Windows"; }

const std::string& noAccessibility() {
    static const std::string text = "To restore, minimize and close windows, allow access in " +
                                    std::string(Suite::name(Suite::App::orrelan)) + "'s Settings.";
    return text;
}

bool saysNoAccessibility(bool accessible, Mode mode) { return !accessible && mode != Mode::boards; }

}  // namespace ulv::Spoken
