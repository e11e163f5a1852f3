// Turning what the platform tells into typed inputs: the held keys masked to the four modifiers, the
// begun gesture followed before every input, the asked gestures worked out once per input, and
// delivery to the observations of that kind in the order they were made.
#include "FeaturesSharedKit/Input/InputWatch.h"

#include "FeaturesSharedKit/Keys/KeyNames.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"

#include <algorithm>

namespace ulv {

namespace {

Qt::KeyboardModifiers masked(Qt::KeyboardModifiers flags) { return flags & KeyNames::modifiers; }

}  // namespace

InputWatch::InputWatch(KeyGestures& gestures, Source source, Now now)
    : gestures_(gestures), source_(std::move(source)), now_(std::move(now)) {
    MainThread::assertOn();
    gestures_.onBegun = [self = self_.weak()] {
        if (auto* watch = self.lock()) watch->begunByShortcut();
    };
}

InputWatch::~InputWatch() {
    // Stopped before the source goes, which they belong to.
    watching_.clear();
}

Subscription InputWatch::observe(const std::set<Kind>& kinds, std::function<void(const Input&)> handler) {
    MainThread::assertOn();
    auto observation = std::make_shared<Observation>(Observation{kinds, std::move(handler), false});
    observations_.push_back(observation);
    for (Kind kind : kinds) {
        const bool watched = std::any_of(watching_.begin(), watching_.end(), [&](const auto& w) { return w.first == kind; });
        if (watched) continue;
        watching_.emplace_back(kind, source_(kind, [self = self_.weak(), kind](const std::optional<Event>& event) {
                                   if (auto* watch = self.lock()) watch->heard(kind, event);
                               }));
    }
    return Subscription([self = self_.weak(), observation] {
        if (auto* watch = self.lock()) watch->stop(observation);
    });
}

void InputWatch::stop(const std::shared_ptr<Observation>& observation) {
    MainThread::assertOn();
    auto found = std::find(observations_.begin(), observations_.end(), observation);
    if (found == observations_.end()) return;
    observation->stopped = true;
    observations_.erase(found);
    for (Kind kind : observation->kinds) {
        const bool wanted = std::any_of(observations_.begin(), observations_.end(),
                                        [&](const auto& o) { return o->kinds.contains(kind); });
        if (wanted) continue;
        auto watched = std::find_if(watching_.begin(), watching_.end(), [&](const auto& w) { return w.first == kind; });
        if (watched == watching_.end()) continue;
        // Taken out before it is cancelled, so that what stopping does never meets it half gone.
        Subscription ending = std::move(watched->second);
        watching_.erase(watched);
    }
}

std::set<InputWatch::Kind> InputWatch::watching() const {
    std::set<Kind> kinds;
    for (const auto& w : watching_) kinds.insert(w.first);
    return kinds;
}

Qt::KeyboardModifiers InputWatch::heldNow() const {
    if (pretended_) return *pretended_;
    return masked(now_.held ? now_.held() : Qt::KeyboardModifiers());
}

Point InputWatch::pointerNow() const { return (now_.pointer ? now_.pointer() : std::nullopt).value_or(Point{}); }

void InputWatch::heard(Kind kind, const std::optional<Event>& event) {
    MainThread::assertOn();
    if (pretended_ && (kind == Kind::keysChanged || kind == Kind::keyPressed)) return;
    const Qt::KeyboardModifiers flags = event ? event->flags : Qt::KeyboardModifiers();
    const Point pointer = event && event->pointer ? *event->pointer : pointerNow();
    const Qt::KeyboardModifiers held = masked(pretended_ ? *pretended_ : flags);
    std::optional<std::uint16_t> keyCode;
    if (kind == Kind::keyPressed && event) {
        keyCode = event->keyCode;
        // The key that begins a gesture does not also arrive as a pressed key.
        if (keyCode && gestures_.isBegunShortcutKey(*keyCode)) return;
        gestures_.checkBegun(held);
    } else if (kind == Kind::interrupted) {
        gestures_.endBegun();
    } else {
        gestures_.checkBegun(held);
    }
    auto asked = held ? gestures_.asked(held) : std::unordered_set<KeyGesture>{};
    deliver(Input{kind, held, std::move(asked), pointer, keyCode, false});
}

void InputWatch::report(Kind kind, Qt::KeyboardModifiers held, Point pointer, std::optional<std::uint16_t> keyCode) {
    MainThread::assertOn();
    const Qt::KeyboardModifiers keys = masked(pretended_ ? *pretended_ : held);
    if (kind == Kind::interrupted) {
        gestures_.endBegun();
    } else {
        if (kind == Kind::keyPressed && keyCode && gestures_.isBegunShortcutKey(*keyCode)) return;
        gestures_.checkBegun(keys);
    }
    auto asked = keys ? gestures_.asked(keys) : std::unordered_set<KeyGesture>{};
    deliver(Input{kind, keys, std::move(asked), pointer, keyCode, true});
}

void InputWatch::begunByShortcut() {
    const Qt::KeyboardModifiers held = heldNow();
    const Point pointer = pointerNow();
    gestures_.checkBegun(held);
    auto asked = held ? gestures_.asked(held) : std::unordered_set<KeyGesture>{};
    deliver(Input{Kind::keysChanged, held, std::move(asked), pointer, std::nullopt, false});
}

void InputWatch::pretend(std::optional<Qt::KeyboardModifiers> held) {
    MainThread::assertOn();
    pretenceEnds_.reset();
    pretended_.reset();
    if (held) {
        pretended_ = masked(*held);
        pretenceEnds_ = Timer::onMain(pretenceLasts, false, 2.0, [self = self_.weak()](Timer&) {
            if (auto* watch = self.lock()) watch->pretend(std::nullopt);
        });
    }
    begunByShortcut();
}

void InputWatch::pretendKeyPress(std::uint16_t keyCode) {
    MainThread::assertOn();
    if (gestures_.isBegunShortcutKey(keyCode)) return;
    const Qt::KeyboardModifiers held = heldNow();
    gestures_.checkBegun(held);
    auto asked = held ? gestures_.asked(held) : std::unordered_set<KeyGesture>{};
    deliver(Input{Kind::keyPressed, held, std::move(asked), pointerNow(), keyCode, false});
}

void InputWatch::deliver(const Input& input) {
    // The list as it stands now: an observation made by a handler hears from the next input on, one
    // stopped by an earlier handler hears nothing more.
    const auto observations = observations_;
    auto self = self_.weak();
    for (const auto& observation : observations) {
        if (observation->stopped || !observation->kinds.contains(input.kind)) continue;
        observation->handler(input);
        if (!self.lock()) return;
    }
}

}  // namespace ulv
