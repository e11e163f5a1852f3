// The keys of the gestures and the plain shortcuts as the user changes them: checked against each
// other within the app, set, asked for by the hub, and published to the suite.
#include "FeaturesSharedKit/Keys/KeyGestures.h"

#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonCore/Text/UpperCase.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Life/AppInfo.h"
#include "FeaturesSharedKit/Keys/KeyNames.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>

namespace ulv {

namespace {

constexpr const char* notFound = "Couldn't find that key combination.";

// Labels do not count: the same modifiers, and the same key or none on both sides.
bool clash(const SuiteKeys::Keys& a, const SuiteKeys::Keys& b) {
    return a.keyCode == b.keyCode && (a.modifiers & SuiteKeys::modifiers) == (b.modifiers & SuiteKeys::modifiers);
}

std::string usedBy(const std::string& label) { return "These keys are already used by " + label + "."; }

std::string usedTo(const std::string& what) { return "These keys are already used to " + firstLowerCased(what) + "."; }

SuiteKeys::Keys fourBits(const SuiteKeys::Entry& entry) {
    return SuiteKeys::Keys(entry.modifiers & SuiteKeys::modifiers, entry.keyCode, entry.label);
}

}  // namespace

const RegisteredShortcut* KeyGestures::shortcutWithID(const std::string& id) const {
    for (const RegisteredShortcut& s : shortcuts_)
        if (s.id == id) return &s;
    return nullptr;
}

void KeyGestures::registerShortcut(std::string id, std::string what, std::function<SuiteKeys::Keys()> keys,
                                   std::function<bool()> isActive,
                                   std::function<std::optional<std::string>(const SuiteKeys::Keys&)> rule,
                                   std::function<void(const SuiteKeys::Keys&)> set) {
    MainThread::assertOn();
    std::erase_if(shortcuts_, [&](const RegisteredShortcut& s) { return s.id == id; });
    shortcuts_.push_back({std::move(id), std::move(what), std::move(keys), std::move(isActive), std::move(rule),
                          std::move(set)});
}

void KeyGestures::keysChanged() {
    registerShortcuts();
    if (onKeysChanged) onKeysChanged();
}

std::optional<std::string> KeyGestures::check(Flags keys, const KeyGesture& forGesture) const {
    MainThread::assertOn();
    const Registered* r = firstRegistration(forGesture);
    if (!r) return notFound;
    if (r->rule)
        if (auto objection = r->rule(keys & KeyNames::modifiers)) return objection;
    return problem(keys, forGesture);
}

std::optional<std::string> KeyGestures::set(Flags keys, const KeyGesture& forGesture) {
    if (auto refusal = check(keys, forGesture)) return refusal;
    if (const Registered* r = firstRegistration(forGesture); r->set) r->set(keys & KeyNames::modifiers);
    keysChanged();
    return std::nullopt;
}

std::optional<std::string> KeyGestures::checkShortcut(const SuiteKeys::Keys& keys, const KeyGesture& forGesture) const {
    MainThread::assertOn();
    const Registered* r = firstRegistration(forGesture);
    if (!r || !r->setShortcut) return notFound;
    if (auto refusal = ShortcutRule::refusal(keys)) return refusal;
    // A gesture begun by its shortcut lasts while the shortcut's modifiers stay held.
    if ((keys.modifiers & SuiteKeys::modifiers) == 0)
        return "Add a modifier key. Keep it held after pressing the shortcut, then release it to finish.";
    for (const Registered& other : registered_) {
        if (other.gesture == forGesture || !other.shortcut) continue;
        if (auto theirs = other.shortcut(); theirs && clash(*theirs, keys)) return usedBy(other.label());
    }
    for (const RegisteredShortcut& s : shortcuts_)
        if (s.keys && clash(s.keys(), keys)) return usedTo(s.what);
    return std::nullopt;
}

std::optional<std::string> KeyGestures::setShortcut(const SuiteKeys::Keys& keys, const KeyGesture& forGesture) {
    if (auto refusal = checkShortcut(keys, forGesture)) return refusal;
    firstRegistration(forGesture)->setShortcut(keys);
    keysChanged();
    return std::nullopt;
}

std::optional<std::string> KeyGestures::checkShortcut(const SuiteKeys::Keys& keys, const std::string& id) const {
    MainThread::assertOn();
    const RegisteredShortcut* s = shortcutWithID(id);
    if (!s) return "Couldn't find that shortcut.";
    if (s->rule)
        if (auto objection = s->rule(keys)) return objection;
    for (const RegisteredShortcut& other : shortcuts_)
        if (other.id != id && other.keys && clash(other.keys(), keys)) return usedTo(other.what);
    for (const Registered& r : registered_) {
        if (!r.shortcut) continue;
        if (auto theirs = r.shortcut(); theirs && clash(*theirs, keys)) return usedBy(r.label());
    }
    return std::nullopt;
}

std::optional<std::string> KeyGestures::setShortcut(const SuiteKeys::Keys& keys, const std::string& id) {
    if (auto refusal = checkShortcut(keys, id)) return refusal;
    if (const RegisteredShortcut* s = shortcutWithID(id); s->set) s->set(keys);
    keysChanged();
    return std::nullopt;
}

std::optional<std::string> KeyGestures::setKeys(const SuiteKeys::Entry& entry) {
    if (const Registered* r = firstNamed(entry.id)) {
        const KeyGesture gesture = r->gesture;
        if (!entry.keyCode) return set(ModifierFlags::fromSuiteKeys(entry.modifiers), gesture);
        return setShortcut(fourBits(entry), gesture);
    }
    if (shortcutWithID(entry.id)) return setShortcut(fourBits(entry), entry.id);
    return AppInfo::name() + " has no shortcut named " + entry.id + ".";
}

std::vector<SuiteKeys::Entry> KeyGestures::suiteKeys(const std::string& app) const {
    MainThread::assertOn();
    const std::vector<ClashFinding> findings = clashFindings();
    const auto warningOf = [&](const KeyGesture& gesture) -> std::optional<std::string> {
        std::string said;
        for (const ClashFinding& f : findings) {
            if (std::find(f.gestures.begin(), f.gestures.end(), gesture) == f.gestures.end()) continue;
            if (!said.empty()) said += " ";
            said += f.first + " and " + f.second + " both use " + f.keys + ".";
        }
        if (said.empty()) return std::nullopt;
        return said;
    };
    const auto gestureEntry = [&](const Registered& r) {
        const std::optional<SuiteKeys::Keys> shortcut = r.shortcut ? r.shortcut() : std::nullopt;
        const SuiteKeys::Kind kind = shortcut ? SuiteKeys::Kind::shortcut
                                     : r.gesture.how == KeyGesture::How::click ? SuiteKeys::Kind::click
                                                                               : SuiteKeys::Kind::held;
        const int modifiers = shortcut ? shortcut->modifiers : ModifierFlags::suiteKeys(r.keys ? r.keys() : Flags());
        SuiteKeys::Entry entry(app, name(r.gesture), kind, modifiers, shortcut ? shortcut->keyCode : std::nullopt,
                               shortcut ? shortcut->label : std::nullopt, r.what, true, r.isActive && r.isActive(),
                               warningOf(r.gesture));
        entry.either = static_cast<bool>(r.setShortcut);
        return entry;
    };

    std::vector<SuiteKeys::Entry> entries;
    for (const Registered& r : registered_)
        if (r.gesture.how == KeyGesture::How::held) entries.push_back(gestureEntry(r));
    const auto held = heldEntries();
    const auto together = togetherPairs();
    for (const Pair& pair : pairs_) {
        auto keys = KeyGestureRules::keysTogether(GestureClashes::Pair(pair.first, pair.second), held);
        if (!keys) continue;
        const auto asked = KeyGestureRules::asked(*keys, held, together);
        if (!asked.count(pair.first) || !asked.count(pair.second)) continue;
        entries.emplace_back(app, pair.id, SuiteKeys::Kind::held, static_cast<std::int64_t>(*keys), std::nullopt,
                             std::nullopt, pair.what, false, true);
    }
    for (const Registered& r : registered_)
        if (r.gesture.how == KeyGesture::How::click) entries.push_back(gestureEntry(r));
    for (const RegisteredShortcut& s : shortcuts_) {
        const SuiteKeys::Keys keys = s.keys ? s.keys() : SuiteKeys::Keys();
        entries.emplace_back(app, s.id, SuiteKeys::Kind::shortcut, keys.modifiers, keys.keyCode, keys.label, s.what,
                             true, s.isActive && s.isActive());
    }
    return entries;
}

}  // namespace ulv
