// Registering gestures, asking which ones the held keys call for, beginning a gesture by its shortcut
// and standing the hot keys down.
#include "FeaturesSharedKit/Keys/KeyGestures.h"

#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Life/TestHook.h"
#include "FeaturesSharedKit/Keys/KeyNames.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>

namespace ulv {

KeyGestures::KeyGestures() = default;

KeyGestures::~KeyGestures() = default;

std::string KeyGestures::name(const KeyGesture& gesture) { return gesture.feature + "." + gesture.name; }

void KeyGestures::registerGesture(const KeyGesture& gesture, std::optional<std::string> what,
                                  std::function<std::string()> label, std::function<Flags()> keys,
                                  std::function<bool()> isActive, std::function<std::optional<std::string>(Flags)> rule,
                                  std::function<void(Flags)> set, std::function<std::optional<SuiteKeys::Keys>()> shortcut,
                                  std::function<void(const SuiteKeys::Keys&)> setShortcut) {
    MainThread::assertOn();
    std::erase_if(registered_, [&](const Registered& r) { return r.gesture == gesture; });
    std::string said = what ? std::move(*what) : (label ? label() : std::string());
    registered_.push_back({gesture, std::move(said), std::move(label), std::move(keys), std::move(isActive),
                           std::move(rule), std::move(set), std::move(shortcut), std::move(setShortcut)});
}

void KeyGestures::allowTogether(const KeyGesture& first, const KeyGesture& second, std::optional<std::string> id,
                                std::string what) {
    std::string named = id ? std::move(*id) : name(first) + "+" + name(second);
    pairs_.push_back({first, second, std::move(named), std::move(what)});
}

const KeyGestures::Registered* KeyGestures::firstRegistration(const KeyGesture& gesture) const {
    for (const Registered& r : registered_)
        if (r.gesture == gesture) return &r;
    return nullptr;
}

const KeyGestures::Registered* KeyGestures::firstNamed(const std::string& named) const {
    for (const Registered& r : registered_)
        if (name(r.gesture) == named) return &r;
    return nullptr;
}

std::vector<GestureClashes::Row> KeyGestures::rows() const {
    MainThread::assertOn();
    std::vector<GestureClashes::Row> rows;
    rows.reserve(registered_.size());
    for (const Registered& r : registered_)
        rows.push_back({r.gesture, ModifierFlags::suiteKeys(r.keys ? r.keys() : Flags()), r.isActive && r.isActive(),
                        r.label});
    return rows;
}

std::vector<GestureClashes::Entry> KeyGestures::heldEntries() const { return GestureClashes::heldEntries(rows()); }

std::vector<GestureClashes::Pair> KeyGestures::togetherPairs() const {
    std::vector<GestureClashes::Pair> pairs;
    for (const Pair& pair : pairs_) pairs.emplace_back(pair.first, pair.second);
    return pairs;
}

std::unordered_set<KeyGesture> KeyGestures::asked(Flags held) const {
    const int h = ModifierFlags::suiteKeys(held & KeyNames::modifiers);
    if (h == 0 || standingDown_) return {};
    if (begun_ && h == ModifierFlags::suiteKeys(begun_->keys)) {
        const Registered* r = firstRegistration(begun_->gesture);
        MainThread::assertOn();
        if (r && r->isActive && r->isActive()) return {begun_->gesture};
    }
    return KeyGestureRules::asked(static_cast<std::uint64_t>(h), heldEntries(), togetherPairs());
}

std::vector<std::string> KeyGestures::heldUses(Flags held) const {
    const auto gestures = asked(held);
    std::vector<std::string> labels;
    for (const Registered& r : registered_)
        if (gestures.count(r.gesture)) labels.push_back(r.label ? r.label() : std::string());
    return labels;
}

void KeyGestures::registerShortcuts() {
    MainThread::assertOn();
    // Released hot keys give their keys back.
    hotKeys_.clear();
    shortcutsNotTaken_.clear();
    if (standingDown_ || TestHook::isTestBuild() || !mayRegisterShortcuts || !mayRegisterShortcuts()) return;
    for (const Registered& r : registered_) {
        if (!r.isActive || !r.isActive() || !r.shortcut) continue;
        auto keys = r.shortcut();
        if (!keys || !keys->keyCode) continue;
        auto hotKey = std::make_unique<HotKey>(*keys->keyCode, ModifierFlags::fromSuiteKeys(keys->modifiers), nullptr,
                                               [weak = self_.weak(), gesture = r.gesture] {
                                                   if (KeyGestures* self = weak.lock()) self->press(gesture);
                                               });
        if (!hotKey->isRegistered()) shortcutsNotTaken_.insert(r.gesture);
        hotKeys_.emplace_back(r.gesture, std::move(hotKey));
    }
}

void KeyGestures::press(const KeyGesture& gesture) {
    MainThread::assertOn();
    if (standingDown_) return;
    const Registered* r = firstRegistration(gesture);
    if (!r || !r->isActive || !r->isActive() || !r->shortcut) return;
    auto keys = r->shortcut();
    if (!keys) return;
    begun_ = Begun{gesture, ModifierFlags::fromSuiteKeys(keys->modifiers) & KeyNames::modifiers};
    if (onBegunChanged) onBegunChanged();
    if (onBegun) onBegun();
}

void KeyGestures::pressShortcut(const std::string& ofGestureNamed) {
    if (const Registered* r = firstNamed(ofGestureNamed)) press(r->gesture);
}

std::optional<KeyGestures::Flags> KeyGestures::keysHeldOn(const KeyGesture& gesture) const {
    if (begun_ && begun_->gesture == gesture) return begun_->keys;
    return std::nullopt;
}

bool KeyGestures::isBegunShortcutKey(std::uint16_t keyCode) const {
    if (!begun_) return false;
    const Registered* r = firstRegistration(begun_->gesture);
    if (!r || !r->shortcut) return false;
    MainThread::assertOn();
    auto keys = r->shortcut();
    return keys && keys->keyCode && *keys->keyCode == keyCode;
}

void KeyGestures::checkBegun(Flags held) {
    if (!begun_) return;
    const Registered* r = firstRegistration(begun_->gesture);
    MainThread::assertOn();
    const bool stays = (held & KeyNames::modifiers) == begun_->keys && r && r->isActive && r->isActive();
    if (!stays) clearBegun();
}

void KeyGestures::endBegun() {
    if (begun_) clearBegun();
}

void KeyGestures::clearBegun() {
    begun_.reset();
    if (onBegunChanged) onBegunChanged();
}

std::optional<KeyGesture> KeyGestures::gesture(const std::string& named) const {
    if (const Registered* r = firstNamed(named)) return r->gesture;
    return std::nullopt;
}

std::optional<SuiteKeys::Keys> KeyGestures::shortcut(const std::string& ofGestureNamed) const {
    const Registered* r = firstNamed(ofGestureNamed);
    if (!r || !r->shortcut) return std::nullopt;
    MainThread::assertOn();
    return r->shortcut();
}

std::optional<KeyGestures::Flags> KeyGestures::keys(const std::string& ofGestureNamed) const {
    const Registered* r = firstNamed(ofGestureNamed);
    if (!r || !r->keys) return std::nullopt;
    MainThread::assertOn();
    return r->keys() & KeyNames::modifiers;
}

void KeyGestures::setStandingDown(bool standingDown) {
    MainThread::assertOn();
    if (standingDown == standingDown_) return;
    standingDown_ = standingDown;
    if (standingDown && begun_) clearBegun();
    registerShortcuts();
    auto handlers = standingDownHandlers_;
    for (auto& handler : handlers) handler(standingDown);
}

void KeyGestures::onStandingDown(std::function<void(bool)> handler) { standingDownHandlers_.push_back(std::move(handler)); }

}  // namespace ulv
