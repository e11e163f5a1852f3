// One table of the four modifiers in their three forms.
#include "CommonKit/Desktop/ModifierFlags.h"

#include "CommonCore/Keys/EventFlags.h"
#include "CommonCore/Keys/SuiteKeys.h"
#include "Platform/Input/Keyboard.h"

namespace ulv::ModifierFlags {

namespace {

struct Row {
    int suite;
    Qt::KeyboardModifier flag;
    std::uint16_t x11;
};

constexpr Row rows[] = {
    {SuiteKeys::control, Qt::ControlModifier, Input::Mask::control},
    {SuiteKeys::option, Qt::AltModifier, Input::Mask::mod1},
    {SuiteKeys::shift, Qt::ShiftModifier, Input::Mask::shift},
    {SuiteKeys::command, Qt::MetaModifier, Input::Mask::mod4},
};

}  // namespace

int suiteKeys(Qt::KeyboardModifiers flags) {
    int bits = 0;
    for (const Row& row : rows)
        if (flags.testFlag(row.flag)) bits |= row.suite;
    return bits;
}

Qt::KeyboardModifiers fromSuiteKeys(int suiteKeys) {
    Qt::KeyboardModifiers flags;
    for (const Row& row : rows)
        if (suiteKeys & row.suite) flags |= row.flag;
    return flags;
}

std::uint64_t eventFlags(Qt::KeyboardModifiers flags) { return EventFlags::fromSuiteKeys(suiteKeys(flags)); }

Qt::KeyboardModifiers fromEventFlags(std::uint64_t eventFlags) { return fromSuiteKeys(EventFlags::suiteKeys(eventFlags)); }

std::uint16_t x11Flags(Qt::KeyboardModifiers flags) {
    std::uint16_t mask = 0;
    for (const Row& row : rows)
        if (flags.testFlag(row.flag)) mask = static_cast<std::uint16_t>(mask | row.x11);
    return mask;
}

Qt::KeyboardModifiers fromX11Flags(std::uint16_t state) {
    Qt::KeyboardModifiers flags;
    for (const Row& row : rows)
        if (state & row.x11) flags |= row.flag;
    return flags;
}

// The modifier a key stands for, when it is a modifier key, with its suite bit (0 for lock keys and
// the like, which change no suite bit but are no key of a shortcut either).
std::optional<int> ofModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
            return SuiteKeys::shift;
        case Qt::Key_Control:
            return SuiteKeys::control;
        case Qt::Key_Alt:
            return SuiteKeys::option;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return SuiteKeys::command;
        case Qt::Key_AltGr:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return 0;
        default:
            return std::nullopt;
    }
}

}  // namespace ulv::ModifierFlags
