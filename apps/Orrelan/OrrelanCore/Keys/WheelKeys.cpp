// The wheel's key table.
#include "OrrelanCore/Keys/WheelKeys.h"

#include "CommonCore/Text/Graphemes.h"
#include "CommonCore/Text/UnicodeText.h"

#include <utf8proc.h>

#include <algorithm>
#include <utility>

namespace ulv {

WheelKey WheelKey::kind(ModeKind kind) {
    WheelKey key(Case::kind);
    key.modeKind_ = kind;
    return key;
}

WheelKey WheelKey::type(std::string letters) {
    WheelKey key(Case::type);
    key.letters_ = std::move(letters);
    return key;
}

WheelKey WheelKey::mode(Mode mode) {
    WheelKey key(Case::mode);
    key.mode_ = mode;
    return key;
}

WheelKey WheelKey::action(Action action) {
    WheelKey key(Case::action);
    key.action_ = action;
    return key;
}

namespace WheelKeys {

namespace {

WheelKey withCommand(const Pressed& pressed, const std::optional<WindowState>& state, bool shading) {
    if (pressed.letters == "1") return WheelKey::mode(Mode::all);
    if (pressed.letters == "2") return WheelKey::mode(Mode::desktop);
    if (pressed.letters == "3") return WheelKey::mode(Mode::dock);
    if (pressed.letters == "4") return WheelKey::mode(Mode::boards);
    if (pressed.letters == "q") return WheelKey::quitApp();
    if (!state) return WheelKey::refused();
    if (auto action = Actions::command(pressed.letters, *state, shading)) return WheelKey::action(*action);
    return WheelKey::refused();
}

// A blank or a letter, mark or number of any script, typed as one character the user sees.
bool typesIntoFilter(const std::string& letters) {
    if (Graphemes::count(letters) != 1) return false;
    utf8proc_int32_t scalar = -1;
    if (utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(letters.data()),
                         static_cast<utf8proc_ssize_t>(letters.size()), &scalar) <= 0)
        return false;
    return scalar == ' ' || UnicodeText::isAlphanumeric(scalar);
}

}  // namespace

WheelKey key(const Pressed& pressed, bool atButtons, bool atKinds, bool kindsShown,
             const std::optional<WindowState>& state, bool shading) {
    if (pressed.isRepeat) {
        if (pressed.command) return WheelKey::nothing();
        if (std::find(repeating.begin(), repeating.end(), pressed.keyCode) == repeating.end()) return WheelKey::nothing();
    }
    if (pressed.command) return withCommand(pressed, state, shading);

    switch (pressed.keyCode) {
        case returnKey:
        case enter: return WheelKey::press();
        case tab: return WheelKey::turn(pressed.shift ? -1 : 1);
        case deleteKey: return WheelKey::deleteLetter();
        case escape: return WheelKey::escape();
        case left:
            if (atKinds) return WheelKey::kind(ModeKind::windows);
            return atButtons ? WheelKey::alongButtons(-1) : WheelKey::turn(-1);
        case right:
            if (atKinds) return WheelKey::kind(ModeKind::boards);
            return atButtons ? WheelKey::alongButtons(1) : WheelKey::turn(1);
        case down: return atKinds ? WheelKey::toWheel() : WheelKey::toButtons();
        case up:
            if (atButtons) return WheelKey::toWheel();
            if (atKinds) return WheelKey::nothing();
            return kindsShown ? WheelKey::toKinds() : WheelKey::nothing();
        default: break;
    }

    if (pressed.control) return WheelKey::nothing();
    return typesIntoFilter(pressed.letters) ? WheelKey::type(pressed.letters) : WheelKey::nothing();
}

}  // namespace WheelKeys

}  // namespace ulv
