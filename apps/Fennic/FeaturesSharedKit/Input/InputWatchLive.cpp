// The input watch's live source: the input extension's raw events, read on a connection of their own
// only for the kinds somebody observes, and the session watch's interruptions.
#include "FeaturesSharedKit/Input/InputWatch.h"

#include "FeaturesSharedKit/Keys/KeyNames.h"

#include "CommonKit/Desktop/KeyLabel.h"
#include "CommonKit/Notices/Workspace.h"
#include "Platform/Desktop/Displays.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Input/RawInput.h"
#include "Platform/MainLoop/MainThread.h"

#include <map>

namespace ulv {

namespace {

using Kind = InputWatch::Kind;
using Raw = Input::RawInput;

constexpr std::uint16_t leftButtonMask = XCB_BUTTON_MASK_1;
constexpr std::uint16_t otherButtonsMask = XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;

// The raw events each kind is made of: its own, and the keys' and buttons' that tell what is held
// at each of them.
std::set<Raw::Kind> rawKindsOf(Kind kind) {
    const std::set<Raw::Kind> keys{Raw::Kind::keyPress, Raw::Kind::keyRelease};
    std::set<Raw::Kind> kinds = keys;
    switch (kind) {
    case Kind::keysChanged:
    case Kind::keyPressed: return keys;
    case Kind::moved:
    case Kind::leftDragged:
    case Kind::otherDragged: kinds.insert(Raw::Kind::motion); [[fallthrough]];
    case Kind::leftDown:
    case Kind::otherDown:
    case Kind::leftUp:
        kinds.insert(Raw::Kind::buttonPress);
        kinds.insert(Raw::Kind::buttonRelease);
        return kinds;
    case Kind::interrupted: return {};
    }
    return {};
}

// What stops the user's input for a while: the computer going to sleep, the session passing to
// another user, the screen locking, its saver starting, and the display's own sleep.
constexpr const char* interruptions[] = {Workspace::willSleep, Workspace::sessionDidResignActive,
                                         Workspace::screenIsLocked, Workspace::screenSaverDidStart,
                                         Workspace::screensDidSleep};

class LiveInput {
public:
    using Handler = std::function<void(const std::optional<InputWatch::Event>&)>;

    Subscription subscribe(Kind kind, Handler handler) {
        MainThread::assertOn();
        const std::uint64_t id = ++lastID_;
        if (kind == Kind::interrupted) {
            auto shared = std::make_shared<Handler>(std::move(handler));
            std::vector<Subscription> notices;
            for (const char* name : interruptions)
                notices.push_back(Workspace::notificationCenter().onMain(name, std::nullopt, [shared](const Notification&) {
                    (*shared)(std::nullopt);
                }));
            auto held = std::make_shared<std::vector<Subscription>>(std::move(notices));
            return Subscription([held] { held->clear(); });
        }
        const bool wasWatching = !handlers_.empty();
        handlers_[kind].emplace_back(id, std::move(handler));
        if (!wasWatching) state_ = Displays::heldState().value_or(0);
        if (kind == Kind::keysChanged) lastKeys_ = KeyNames::held(state_) & KeyNames::modifiers;
        rewatch();
        return Subscription([self = self_.weak(), kind, id] {
            if (auto* live = self.lock()) live->unsubscribe(kind, id);
        });
    }

private:
    void unsubscribe(Kind kind, std::uint64_t id) {
        auto& list = handlers_[kind];
        std::erase_if(list, [&](const auto& entry) { return entry.first == id; });
        if (list.empty()) handlers_.erase(kind);
        rewatch();
    }

    void rewatch() {
        std::set<Raw::Kind> wanted;
        for (const auto& [kind, list] : handlers_) {
            auto raw = rawKindsOf(kind);
            wanted.insert(raw.begin(), raw.end());
        }
        if (!raw_ && wanted.empty()) return;
        if (!raw_)
            raw_ = std::make_unique<Raw>([this](const std::vector<Raw::Event>& events,
                                                const std::optional<Raw::State>& state) { batch(events, state); });
        raw_->watch(wanted);
    }

    // Every handler of the kind, each called with the same event; a handler may end any subscription.
    void tell(Kind kind, const InputWatch::Event& event) {
        auto found = handlers_.find(kind);
        if (found == handlers_.end()) return;
        const auto list = found->second;
        auto self = self_.weak();
        for (const auto& [id, handler] : list) {
            handler(event);
            if (!self.lock()) return;
        }
    }

    // The keys and buttons held are followed event by event from what the events themselves say,
    // so that each input carries its own; the server's word after the batch puts them right again.
    // Only the pointer's place comes from after the batch (raw moves say how far, not where).
    // No event is dropped as a test tool's: on X11 none carries a mark (TestHook::mark says why).
    void batch(const std::vector<Raw::Event>& events, const std::optional<Raw::State>& after) {
        const Input::Keyboard* keyboard = Input::Keyboard::shared();
        std::optional<Point> pointer;
        if (after) pointer = Point{after->x, after->y};
        auto self = self_.weak();
        auto eventNow = [&] { return InputWatch::Event{KeyNames::held(state_), pointer, std::nullopt}; };
        auto keysMayHaveChanged = [&] {
            const Qt::KeyboardModifiers keys = KeyNames::held(state_) & KeyNames::modifiers;
            if (keys == lastKeys_) return;
            lastKeys_ = keys;
            tell(Kind::keysChanged, eventNow());
        };
        for (std::size_t i = 0; i < events.size() && self.lock(); ++i) {
            const Raw::Event& e = events[i];
            const auto detail = static_cast<std::uint8_t>(e.detail);
            switch (e.kind) {
            case Raw::Kind::keyPress:
            case Raw::Kind::keyRelease:
                if (const std::uint16_t bit = keyboard ? keyboard->modifierMask(detail) : 0) {
                    state_ = e.kind == Raw::Kind::keyPress ? std::uint16_t(state_ | bit) : std::uint16_t(state_ & ~bit);
                    keysMayHaveChanged();
                } else if (e.kind == Raw::Kind::keyPress) {
                    InputWatch::Event pressed = eventNow();
                    const std::int64_t code = KeyLabel::keyCode(detail);
                    // A key the suite's table does not know has no code a shortcut could hold.
                    if (code >= 0 && code <= 0xFFFF) pressed.keyCode = static_cast<std::uint16_t>(code);
                    tell(Kind::keyPressed, pressed);
                }
                break;
            case Raw::Kind::buttonPress:
            case Raw::Kind::buttonRelease: {
                const bool press = e.kind == Raw::Kind::buttonPress;
                const InputWatch::Event before = eventNow();
                if (e.detail >= 1 && e.detail <= 5) {
                    const auto bit = static_cast<std::uint16_t>(XCB_BUTTON_MASK_1 << (e.detail - 1));
                    state_ = press ? std::uint16_t(state_ | bit) : std::uint16_t(state_ & ~bit);
                }
                if (e.detail == 1) tell(press ? Kind::leftDown : Kind::leftUp, before);
                // Buttons 4 to 7 are the wheel's turns, not presses.
                else if (press && (e.detail == 2 || e.detail == 3 || e.detail >= 8)) tell(Kind::otherDown, before);
                break;
            }
            case Raw::Kind::motion:
                // A run of moves is one input.
                if (i + 1 < events.size() && events[i + 1].kind == Raw::Kind::motion) break;
                if (state_ & leftButtonMask) tell(Kind::leftDragged, eventNow());
                else if (state_ & otherButtonsMask) tell(Kind::otherDragged, eventNow());
                else tell(Kind::moved, eventNow());
                break;
            }
        }
        if (!self.lock() || !after) return;
        state_ = after->mask;
        if (handlers_.contains(Kind::keysChanged)) keysMayHaveChanged();
    }

    std::map<Kind, std::vector<std::pair<std::uint64_t, Handler>>> handlers_;
    std::uint64_t lastID_ = 0;
    Qt::KeyboardModifiers lastKeys_;
    std::uint16_t state_ = 0;  // the X state of the keys and buttons, as the events tell it
    std::unique_ptr<Raw> raw_;
    WeakSelf<LiveInput> self_{this};
};

}  // namespace

InputWatch::InputWatch(KeyGestures& gestures)
    : InputWatch(gestures,
                 [live = std::make_shared<LiveInput>()](Kind kind, std::function<void(const std::optional<Event>&)> handler) {
                     return live->subscribe(kind, std::move(handler));
                 },
                 Now{
                     .held = [] {
                         const auto state = Displays::heldState();
                         return state ? KeyNames::held(*state) : Qt::KeyboardModifiers();
                     },
                     .pointer = []() -> std::optional<Point> {
                         const auto p = Displays::pointer();
                         if (!p) return std::nullopt;
                         return Point{p->x, p->y};
                     },
                 }) {}

}  // namespace ulv
