// The controller's seams on the desktop. Keys come raw from the X server's input extension on the
// root through the desktop kit's key watch, so they are seen while another program holds a grab.
#include "ZentrelKit/Controller/ControllerSeams.h"

#include "CommonCore/Geometry/Flip.h"
#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/KeyWatch.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Desktop/Screens.h"
#include "Platform/Desktop/DisplayChanges.h"
#include "Platform/Desktop/Displays.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"

#include <xcb/xproto.h>

namespace ulv::zentrel {

namespace {

constexpr std::uint16_t buttonsMask =
    XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

int suiteBits(std::uint16_t xState) { return ModifierFlags::suiteKeys(ModifierFlags::fromX11Flags(xState)); }

int keyboardModifiers() {
    Input::Keyboard* keyboard = Input::Keyboard::shared();
    if (!keyboard) return 0;
    return suiteBits(keyboard->modifiersNow().value_or(0));
}

}  // namespace

ControllerSeams ControllerSeams::live() {
    MainThread::assertOn();
    ControllerSeams s;
    s.modifiersNow = keyboardModifiers;
    s.buttonDown = [] { return (Displays::heldState().value_or(0) & buttonsMask) != 0; };
    s.pointer = [] { return Flip::cocoa(Screens::pointer().value_or(Point{}), Screens::mainDisplayHeight()); };
    s.watchModifiers = [](std::function<void(int)> changed) { return KeyWatch::shared().add(std::move(changed), nullptr); };
    s.watchKeyDowns = [](std::function<void(std::uint16_t)> pressed) {
        return KeyWatch::shared().add(nullptr, std::move(pressed));
    };
    s.hotKey = [](const SuiteKeys::Keys& keys, std::function<void()> action) -> std::shared_ptr<void> {
        auto key = std::make_shared<HotKey>(*keys.keyCode, ModifierFlags::fromSuiteKeys(keys.modifiers), std::move(action));
        if (!key->isRegistered()) return nullptr;
        return key;
    };
    s.after = [](double seconds, std::function<void()> action) { return Timer::after(seconds, std::move(action)); };
    s.watchDisplays = [](std::function<void()> action) {
        auto changes = std::make_shared<DisplayChanges>(std::move(action));
        return Subscription([changes]() mutable { changes.reset(); });
    };
    return s;
}

}  // namespace ulv::zentrel
