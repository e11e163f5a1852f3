// The controller's seams on the desktop. Keys come raw from the X server's input extension on the
// root, so they are seen while another program holds a grab; between the events of a batch the
// modifiers are followed key by key, and after it they are put right from the keyboard's XKB state.
#include "ZentrelKit/Controller/ControllerSeams.h"

#include "CommonCore/Geometry/Flip.h"
#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/KeyLabel.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Desktop/Screens.h"
#include "Platform/Desktop/DisplayChanges.h"
#include "Platform/Desktop/Displays.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Input/RawInput.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"

#include <xcb/xproto.h>

#include <map>
#include <vector>

namespace ulv::zentrel {

namespace {

using Raw = Input::RawInput;

constexpr std::uint16_t buttonsMask =
    XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

int suiteBits(std::uint16_t xState) { return ModifierFlags::suiteKeys(ModifierFlags::fromX11Flags(xState)); }

int keyboardModifiers() {
    Input::Keyboard* keyboard = Input::Keyboard::shared();
    if (!keyboard) return 0;
    return suiteBits(keyboard->modifiersNow().value_or(0));
}

// One raw watch of the keys for every watcher of the modifiers and of key presses; it reads only
// while somebody watches.
class KeyWatch {
public:
    using Modifiers = std::function<void(int)>;
    using KeyDown = std::function<void(std::uint16_t)>;

    static KeyWatch& shared() {
        static KeyWatch* one = new KeyWatch;  // lives as long as the process, as the keyboard does
        return *one;
    }

    Subscription add(Modifiers modifiers, KeyDown keyDown) {
        const std::uint64_t id = ++lastID_;
        watchers_[id] = {std::move(modifiers), std::move(keyDown)};
        if (watchers_.size() == 1) {
            held_ = static_cast<std::uint16_t>(0);
            if (Input::Keyboard* keyboard = Input::Keyboard::shared()) held_ = keyboard->modifiersNow().value_or(0);
            told_ = suiteBits(held_);
            raw_.watch({Raw::Kind::keyPress, Raw::Kind::keyRelease});
        }
        return Subscription([this, id] {
            watchers_.erase(id);
            if (watchers_.empty()) raw_.watch({});
        });
    }

private:
    KeyWatch() : raw_([this](const std::vector<Raw::Event>& events, const std::optional<Raw::State>&) { batch(events); }) {}

    void tellModifiers(int bits) {
        if (bits == told_) return;
        told_ = bits;
        for (const auto& [id, watcher] : copy())
            if (watcher.first) watcher.first(bits);
    }

    std::vector<std::pair<std::uint64_t, std::pair<Modifiers, KeyDown>>> copy() const {
        return {watchers_.begin(), watchers_.end()};
    }

    void batch(const std::vector<Raw::Event>& events) {
        Input::Keyboard* keyboard = Input::Keyboard::shared();
        bool modifierSeen = false;
        for (const Raw::Event& e : events) {
            const auto code = static_cast<std::uint8_t>(e.detail);
            if (const std::uint16_t bit = keyboard ? keyboard->modifierMask(code) : 0) {
                modifierSeen = true;
                held_ = e.kind == Raw::Kind::keyPress ? std::uint16_t(held_ | bit) : std::uint16_t(held_ & ~bit);
                tellModifiers(suiteBits(held_));
            } else if (e.kind == Raw::Kind::keyPress) {
                const std::int64_t suiteCode = KeyLabel::keyCode(code);
                // A key the suite's table does not know is a key pressed all the same.
                const bool known = suiteCode >= 0 && suiteCode < ControllerSeams::noSuiteCode;
                const auto told = known ? static_cast<std::uint16_t>(suiteCode) : ControllerSeams::noSuiteCode;
                for (const auto& [id, watcher] : copy())
                    if (watcher.second) watcher.second(told);
            }
        }
        if (!modifierSeen || !keyboard) return;
        if (auto now = keyboard->modifiersNow()) {
            held_ = *now;
            tellModifiers(suiteBits(held_));
        }
    }

    Raw raw_;
    std::map<std::uint64_t, std::pair<Modifiers, KeyDown>> watchers_;
    std::uint64_t lastID_ = 0;
    std::uint16_t held_ = 0;
    int told_ = 0;
};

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
