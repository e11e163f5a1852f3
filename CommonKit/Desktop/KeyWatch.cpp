// The raw keys read in batches: between the events of a batch the modifiers are followed key by key,
// and after a batch that moved one they are put right from the keyboard's XKB state.
#include "CommonKit/Desktop/KeyWatch.h"

#include "CommonKit/Desktop/KeyLabel.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Input/RawInput.h"
#include "Platform/MainLoop/MainThread.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ulv {

namespace {

using Raw = Input::RawInput;

int suiteBits(std::uint16_t xState) { return ModifierFlags::suiteKeys(ModifierFlags::fromX11Flags(xState)); }

}  // namespace

struct KeyWatch::Followed {
    Followed() : raw([this](const std::vector<Raw::Event>& events, const std::optional<Raw::State>&) { batch(events); }, false) {}

    void tellModifiers(int bits) {
        if (bits == told) return;
        told = bits;
        tellEach([bits](const auto& watcher) {
            if (watcher.first) watcher.first(bits);
        });
    }

    // Each watcher there when told, unless one told before it let it go meanwhile.
    template <typename Tell>
    void tellEach(const Tell& tell) {
        std::vector<std::uint64_t> ids;
        ids.reserve(watchers.size());
        for (const auto& [id, watcher] : watchers) ids.push_back(id);
        for (const std::uint64_t id : ids) {
            const auto found = watchers.find(id);
            if (found == watchers.end()) continue;
            const auto watcher = found->second;
            tell(watcher);
        }
    }

    void batch(const std::vector<Raw::Event>& events) {
        Input::Keyboard* keyboard = Input::Keyboard::shared();
        bool modifierSeen = false;
        for (const Raw::Event& e : events) {
            const auto code = static_cast<std::uint8_t>(e.detail);
            if (const std::uint16_t bit = keyboard ? keyboard->modifierMask(code) : 0) {
                modifierSeen = true;
                held = e.kind == Raw::Kind::keyPress ? std::uint16_t(held | bit) : std::uint16_t(held & ~bit);
                tellModifiers(suiteBits(held));
            } else if (e.kind == Raw::Kind::keyPress) {
                const std::int64_t suiteCode = KeyLabel::keyCode(code);
                // A key the suite's table does not know is a key pressed all the same.
                const bool known = suiteCode >= 0 && suiteCode < KeyWatch::unknownKey;
                const auto told = known ? static_cast<std::uint16_t>(suiteCode) : KeyWatch::unknownKey;
                tellEach([told](const auto& watcher) {
                    if (watcher.second) watcher.second(told);
                });
            }
        }
        if (!modifierSeen || !keyboard || watchers.empty()) return;
        if (auto now = keyboard->modifiersNow()) {
            held = *now;
            tellModifiers(suiteBits(held));
        }
    }

    Raw raw;
    std::map<std::uint64_t, std::pair<Modifiers, KeyDown>> watchers;
    std::uint64_t lastID = 0;
    std::uint16_t held = 0;
    int told = 0;
};

KeyWatch::KeyWatch() : followed_(std::make_unique<Followed>()) {}

KeyWatch::~KeyWatch() = default;

KeyWatch& KeyWatch::shared() {
    MainThread::assertOn();
    static KeyWatch* one = new KeyWatch;
    return *one;
}

Subscription KeyWatch::add(Modifiers modifiers, KeyDown keyDown) {
    MainThread::assertOn();
    Followed& f = *followed_;
    const std::uint64_t id = ++f.lastID;
    f.watchers[id] = {std::move(modifiers), std::move(keyDown)};
    if (f.watchers.size() == 1) {
        f.raw.watch({Raw::Kind::keyPress, Raw::Kind::keyRelease});
        // Asked on the watch's own connection, after the keys: a key let go before the question is
        // in the answer, one let go after it comes as an event.
        std::optional<std::uint16_t> now;
        if (auto state = f.raw.stateNow()) now = state->mask;
        else if (Input::Keyboard* keyboard = Input::Keyboard::shared()) now = keyboard->modifiersNow();
        f.held = now.value_or(0);
        f.told = suiteBits(f.held);
    }
    return Subscription([&f, id] {
        f.watchers.erase(id);
        if (f.watchers.empty()) f.raw.watch({});
    });
}

std::optional<int> KeyWatch::held() const {
    const Followed& f = *followed_;
    if (f.watchers.empty()) return std::nullopt;
    return suiteBits(f.held);
}

}  // namespace ulv
