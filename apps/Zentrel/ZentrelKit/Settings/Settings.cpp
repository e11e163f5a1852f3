// Reading Brellide's settings with their rules, and writing, logging and telling each change.
#include "ZentrelKit/Settings/Settings.h"

#include "ZentrelCore/Hold/Hold.h"

#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainThread.h"

#include <bit>

namespace ulv::zentrel {

namespace {

namespace Key {
constexpr std::string_view triggerKeys = "triggerKeys";
constexpr std::string_view enabled = "enabled";
constexpr std::string_view usesShortcut = "usesShortcut";
constexpr std::string_view shortcutKeyCode = "shortcutKeyCode";
constexpr std::string_view shortcutModifiers = "shortcutModifiers";
constexpr std::string_view shortcutLabel = "shortcutLabel";
constexpr std::string_view emptyReturnMovesWindow = "emptyReturnMovesWindow";
}  // namespace Key

constexpr const char* tooFewKeys = "Hold at least two modifier keys, or press a modifier with another key.";
constexpr const char* noModifier = "Add a modifier key. Hold it while you draw the box, then release it to finish.";

// A stored integer's value; none for anything else, also for one beyond the signed range.
std::optional<std::int64_t> integer(const SettingsStore& defaults, std::string_view key) {
    const auto value = defaults.object(key);
    if (!value) return std::nullopt;
    if (const auto* i = value->asInteger()) return i->asSigned();
    return std::nullopt;
}

int keyCount(Keys keys) { return std::popcount(static_cast<std::uint64_t>(keys.rawValue() & SuiteKeys::modifiers)); }

std::optional<SuiteKeys::Keys> storedShortcut(const SettingsStore& defaults) {
    const auto code = integer(defaults, Key::shortcutKeyCode);
    if (!code) return std::nullopt;
    const int modifiers = static_cast<int>(integer(defaults, Key::shortcutModifiers).value_or(0) & SuiteKeys::modifiers);
    std::optional<std::string> label = defaults.string(Key::shortcutLabel);
    if (label && label->empty()) label.reset();
    SuiteKeys::Keys keys(modifiers, *code, label);
    if (modifiers == 0 || ShortcutRule::refusal(keys)) return std::nullopt;
    return keys;
}

}  // namespace

Settings::Settings(SettingsStore& defaults)
    : defaults_(defaults),
      triggerKeys_([&] {
          const auto raw = integer(defaults, Key::triggerKeys);
          if (!raw) return defaultTrigger;
          const Keys keys(*raw & SuiteKeys::modifiers);
          return keyCount(keys) >= 2 ? keys : defaultTrigger;
      }()),
      enabled_(defaults.boolean(Key::enabled, true)),
      usesShortcut_(defaults.boolean(Key::usesShortcut, false)),
      shortcut_(storedShortcut(defaults)),
      emptyReturnMovesWindow_(defaults.boolean(Key::emptyReturnMovesWindow, false)) {}

std::optional<SuiteKeys::Keys> Settings::shortcutInUse() const {
    if (usesShortcut_ && shortcut_) return shortcut_;
    return std::nullopt;
}

void Settings::setEnabled(bool on) {
    MainThread::assertOn();
    const bool changed = on != enabled_;
    enabled_ = on;
    defaults_.set(Plist(on), Key::enabled);
    if (!changed) return;
    log(on ? LogMessage("switched on: holding the keys draws a box") : LogMessage("switched off: holding the keys draws nothing"));
    if (onEnabledChanged) onEnabledChanged();
}

void Settings::setEmptyReturnMovesWindow(bool on) {
    MainThread::assertOn();
    const bool changed = on != emptyReturnMovesWindow_;
    emptyReturnMovesWindow_ = on;
    defaults_.set(Plist(on), Key::emptyReturnMovesWindow);
    if (!changed) return;
    log(on ? LogMessage("Return on an empty field now moves the window in front into the box")
           : LogMessage("Return on an empty field now gives the box up"));
    if (onUseChanged) onUseChanged();
}

std::optional<std::string> Settings::heldKeysRefusal(Keys keys) {
    if (keyCount(keys) < 2) return tooFewKeys;
    return std::nullopt;
}

std::optional<std::string> Settings::shortcutRefusal(const SuiteKeys::Keys& keys) {
    if (auto refusal = ShortcutRule::refusal(keys)) return refusal;
    if ((keys.modifiers & SuiteKeys::modifiers) == 0) return noModifier;
    return std::nullopt;
}

std::optional<std::string> Settings::useHeldKeys(Keys keys) {
    MainThread::assertOn();
    if (auto refusal = heldKeysRefusal(keys)) return refusal;
    const bool changed = keys != triggerKeys_ || usesShortcut_;
    triggerKeys_ = keys;
    usesShortcut_ = false;
    defaults_.set(Plist(false), Key::usesShortcut);
    defaults_.set(Plist(static_cast<long long>(keys.rawValue())), Key::triggerKeys);
    if (changed) {
        log(LogMessage("the keys to hold are now ", keys.symbols()));
        if (onKeysChanged) onKeysChanged();
    }
    return std::nullopt;
}

std::optional<std::string> Settings::useShortcut(const SuiteKeys::Keys& given) {
    MainThread::assertOn();
    if (auto refusal = shortcutRefusal(given)) return refusal;
    SuiteKeys::Keys keys(given.modifiers & SuiteKeys::modifiers, given.keyCode, given.label);
    const bool changed = !shortcut_ || *shortcut_ != keys || !usesShortcut_;
    shortcut_ = keys;
    usesShortcut_ = true;
    defaults_.set(Plist(true), Key::usesShortcut);
    defaults_.set(Plist(static_cast<long long>(*keys.keyCode)), Key::shortcutKeyCode);
    defaults_.set(Plist(keys.modifiers), Key::shortcutModifiers);
    defaults_.set(Plist(keys.label.value_or("")), Key::shortcutLabel);
    if (changed) {
        log(LogMessage("a box is begun by the shortcut ", keys.display()));
        if (onKeysChanged) onKeysChanged();
    }
    return std::nullopt;
}

SuiteKeys::Keys Settings::currentKeys() const {
    if (auto shortcut = shortcutInUse()) return *shortcut;
    return SuiteKeys::Keys(triggerKeys_.suiteModifiers());
}

std::vector<SuiteKeys::Entry> Settings::keyEntries(const std::string& app) const {
    SuiteKeys::Entry entry(app, drawID, SuiteKeys::Kind::held, triggerKeys_.suiteModifiers(), std::nullopt, std::nullopt,
                           drawWhat, true, enabled_);
    // Held keys, or a shortcut whose modifiers stay held while the box is drawn.
    entry.either = true;
    if (auto shortcut = shortcutInUse()) {
        entry.kind = SuiteKeys::Kind::shortcut;
        entry.setKeys(*shortcut);
    }
    return {entry};
}

std::optional<std::string> Settings::setKeys(const SuiteKeys::Entry& entry) {
    if (entry.id != drawID) return Hold::appName() + " has no shortcut named " + entry.id + ".";
    if (!entry.keyCode) return useHeldKeys(Keys::fromSuiteModifiers(entry.modifiers));
    return useShortcut(SuiteKeys::Keys(entry.modifiers & SuiteKeys::modifiers, entry.keyCode, entry.label));
}

}  // namespace ulv::zentrel
