// What the launch-box controller asks of the desktop, as closures, so that its wiring runs the same
// over the X server and over a test's stand-ins. All of them run on the main thread.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonKit/Desktop/KeyWatch.h"
#include "Platform/Runtime/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ulv::zentrel {

struct ControllerSeams {
    // The modifier keys held now, as suite bits (Caps Lock and the others play no part).
    std::function<int()> modifiersNow;
    // Whether a mouse button is down now.
    std::function<bool()> buttonDown;
    // The pointer now, in bottom-left coordinates.
    std::function<Point()> pointer;
    // Every change of the modifier keys anywhere on the desktop, with the modifiers after it; for as
    // long as the subscription lives.
    std::function<Subscription(std::function<void(int modifiers)>)> watchModifiers;
    // Every press of a key that is no modifier, anywhere, by its suite key code (`noSuiteCode` for a
    // key the suite's table does not know: Menu, media keys, a letter of a layout that is not Latin);
    // while the subscription lives.
    std::function<Subscription(std::function<void(std::uint16_t keyCode)>)> watchKeyDowns;
    static constexpr std::uint16_t noSuiteCode = KeyWatch::unknownKey;
    // A global hot key for the keys, its action on press; null when it could not be registered (the
    // hot key has logged why). Unregistered when the last holder lets it go.
    std::function<std::shared_ptr<void>(const SuiteKeys::Keys&, std::function<void()>)> hotKey;
    // Runs the action once after the delay, unless the subscription ends first.
    std::function<Subscription(double seconds, std::function<void()>)> after;
    // Runs the action once per burst of display changes, while the subscription lives.
    std::function<Subscription(std::function<void()>)> watchDisplays;

    // The desktop's: raw input of the X server's input extension on the root (seen while other
    // programs hold grabs), the modifiers from the keyboard's XKB state, the buttons from the
    // pointer's state, the desktop kit's hot keys, main-loop timers and RandR's changes.
    static ControllerSeams live();
};

}  // namespace ulv::zentrel
