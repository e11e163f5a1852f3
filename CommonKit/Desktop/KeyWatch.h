// The modifier keys and key presses anywhere on the desktop, from the X server's input extension on
// the root: they are heard whatever grab another program, or this one, holds, so that a modifier let
// go while a grab changes hands is never missed. One watch for the process, reading only while
// somebody watches.
#pragma once

#include "Platform/Runtime/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ulv {

class KeyWatch {
public:
    // Suite modifier bits held after a change.
    using Modifiers = std::function<void(int)>;
    // The suite key code of a key pressed that is no modifier; `unknownKey` for a key the suite's
    // table does not know (Menu, media keys, a letter of a layout that is not Latin).
    using KeyDown = std::function<void(std::uint16_t)>;
    static constexpr std::uint16_t unknownKey = 0xFFFF;

    // Main thread only; lives as long as the process, as the keyboard does.
    static KeyWatch& shared();

    // Either may be empty. The modifiers held when the first watcher comes are read after the
    // server was asked for the keys, so that nothing let go in between is lost.
    Subscription add(Modifiers modifiers, KeyDown keyDown);

    // The suite modifier bits held now as the watch follows them; none while nobody watches.
    std::optional<int> held() const;

private:
    KeyWatch();
    ~KeyWatch();
    struct Followed;
    std::unique_ptr<Followed> followed_;
};

}  // namespace ulv
