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

}  // namespace ulv::ModifierFlags
