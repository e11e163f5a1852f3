// Hot keys over passive key grabs: the suite key code goes through the key table and the keyboard
// map to the X keycode, and the grab covers every lock-key state.
#include "CommonKit/Desktop/HotKey.h"

#include "CommonKit/Desktop/KeyCodeTable.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "Platform/Input/KeyGrab.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"

#include <atomic>

namespace ulv {

namespace {

std::uint32_t counter = 0;

// What the server would answer for a keycode the keyboard lacks, and for no display at all.
constexpr int badValue = 2;
constexpr int noDisplay = -1;

}  // namespace

struct HotKey::Actions {
    std::function<void()> action;
    std::function<void()> released;
    // Cleared when the hot key goes, so that a grab still waiting for the main thread runs nothing.
    std::atomic<bool> live{true};
};

HotKey::HotKey(std::int64_t keyCode, Qt::KeyboardModifiers modifiers, std::function<void()> released,
               std::function<void()> action)
    : actions_(std::make_shared<Actions>()) {
    actions_->action = std::move(action);
    actions_->released = std::move(released);
    MainThread::assertOn();
    id_ = ++counter;

    int status = noDisplay;
    if (Input::Keyboard* keyboard = Input::Keyboard::shared()) {
        status = badValue;
        auto keysym = KeyCodeTable::keysym(keyCode);
        auto keycode = keysym ? keyboard->keycode(*keysym) : std::nullopt;
        if (keycode) {
            ref_ = std::make_shared<Input::KeyGrab>(
                *keycode, ModifierFlags::x11Flags(modifiers), [actions = actions_](bool pressed) {
                    MainThread::assertOn();
                    if (!actions->live) return;
                    if (pressed) {
                        if (actions->action) actions->action();
                    } else if (actions->released) {
                        actions->released();
                    }
                });
            status = ref_->errorCode();
            isRegistered_ = ref_->isGranted();
        }
    }
    if (!isRegistered_) {
        ref_.reset();
        log(LogMessage("could not register a keyboard shortcut (error ", status,
                       "): another app or Linux may be using it"));
    }
}

HotKey::~HotKey() {
    actions_->live = false;
    if (!ref_) return;
    if (MainThread::isMain()) {
        ref_->release();
        return;
    }
    // Released elsewhere: the grab is given back on the main thread, and calls nothing until then.
    auto grab = std::move(ref_);
    MainQueue::post([grab] { grab->release(); });
}

}  // namespace ulv
