// Reading Quistel's settings with their defaults, and writing each change the moment it is made.
#include "OrrelanKit/Settings/Settings.h"

#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonKit/Life/AppInfo.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>

namespace ulv::orrelan {

namespace {

bool switchRead(const SettingsStore& defaults, std::string_view key, bool fallback) {
    const auto value = defaults.object(key);
    if (!value) return fallback;
    if (const bool* b = value->asBoolean()) return *b;
    return fallback;
}

Mode modeRead(const SettingsStore& defaults, std::string_view key) {
    const auto value = defaults.object(key);
    const std::string* text = value ? value->asText() : nullptr;
    return text ? modeFromRaw(*text).value_or(Mode::all) : Mode::all;
}

std::optional<std::int64_t> integerRead(const SettingsStore& defaults, std::string_view key) {
    const auto value = defaults.object(key);
    const PlistInteger* integer = value ? value->asInteger() : nullptr;
    return integer ? integer->asSigned() : std::nullopt;
}

}  // namespace

Shortcut Settings::readShortcut(const SettingsStore& defaults) {
    const auto keyCode = integerRead(defaults, Key::shortcutKeyCode);
    const auto modifiers = integerRead(defaults, Key::shortcutModifiers);
    const auto label = defaults.object(Key::shortcutLabel);
    const std::string* labelText = label ? label->asText() : nullptr;
    if (!keyCode || !modifiers || !labelText) return Shortcut::standard();
    Shortcut stored{*keyCode, static_cast<int>(*modifiers & SuiteKeys::modifiers), *labelText};
    if (ShortcutRule::refusal(stored.keys())) return Shortcut::standard();
    return stored;
}

Settings::Settings(SettingsStore& defaults)
    : defaults_(defaults),
      enabled_(switchRead(defaults, Key::enabled, true)),
      shortcut_(readShortcut(defaults)),
      bringToScreen_(switchRead(defaults, Key::bringToScreen, false)),
      focusOnRelease_(switchRead(defaults, Key::focusOnRelease, true)),
      rememberedMode_(modeRead(defaults, Key::mode)),
      rememberedWindowsMode_(modeRead(defaults, Key::windowsMode)),
      iconsOnly_(defaults.list<std::string>(Key::iconsOnly).value_or(std::vector<std::string>{})) {}

bool Settings::isIconsOnly(std::string_view bundleID) const {
    return std::find(iconsOnly_.begin(), iconsOnly_.end(), bundleID) != iconsOnly_.end();
}

void Settings::setEnabled(bool value) {
    const bool was = enabled_;
    writeSwitch(enabled_, value, Key::enabled);
    if (was != value && onKeysChanged) onKeysChanged();
}

void Settings::setBringToScreen(bool value) { writeSwitch(bringToScreen_, value, Key::bringToScreen); }
void Settings::setFocusOnRelease(bool value) { writeSwitch(focusOnRelease_, value, Key::focusOnRelease); }

void Settings::writeSwitch(bool& held, bool value, std::string_view key) {
    MainThread::assertOn();
    held = value;
    defaults_.set(Plist(value), key);
    changed();
}

std::optional<std::string> Settings::setShortcut(const SuiteKeys::Keys& keys) {
    MainThread::assertOn();
    if (auto refusal = ShortcutRule::refusal(keys)) return refusal;
    // The rule refuses modifiers alone, so a key code is there.
    const std::int64_t keyCode = keys.keyCode.value_or(0);
    Shortcut next{keyCode, keys.modifiers & SuiteKeys::modifiers,
                  keys.label ? *keys.label : SuiteKeys::label(keyCode, std::nullopt)};
    const bool differs = next != shortcut_;
    shortcut_ = std::move(next);
    defaults_.batch([&] {
        defaults_.set(Plist(shortcut_.keyCode), Key::shortcutKeyCode);
        defaults_.set(Plist(static_cast<std::int64_t>(shortcut_.modifiers)), Key::shortcutModifiers);
        defaults_.set(Plist(shortcut_.label), Key::shortcutLabel);
    });
    if (differs && onKeysChanged) onKeysChanged();
    changed();
    return std::nullopt;
}

std::optional<std::string> Settings::setKeys(const SuiteKeys::Entry& entry) {
    if (entry.id != showID) return AppInfo::name() + " has no shortcut named " + entry.id + ".";
    return setShortcut(SuiteKeys::Keys(entry.modifiers & SuiteKeys::modifiers, entry.keyCode, entry.label));
}

void Settings::setRememberedModes(Mode mode, Mode windowsMode) {
    MainThread::assertOn();
    rememberedMode_ = mode;
    rememberedWindowsMode_ = windowsMode;
    defaults_.batch([&] {
        defaults_.set(Plist(std::string(rawValue(mode))), Key::mode);
        defaults_.set(Plist(std::string(rawValue(windowsMode))), Key::windowsMode);
    });
}

bool Settings::addToIconsOnly(const std::string& bundleID) {
    MainThread::assertOn();
    if (bundleID.empty() || isIconsOnly(bundleID)) return false;
    iconsOnly_.push_back(bundleID);
    Plist::Array list(iconsOnly_.begin(), iconsOnly_.end());
    defaults_.set(Plist(std::move(list)), Key::iconsOnly);
    changed();
    return true;
}

void Settings::removeFromIconsOnly(const std::string& bundleID) {
    MainThread::assertOn();
    std::erase(iconsOnly_, bundleID);
    Plist::Array list(iconsOnly_.begin(), iconsOnly_.end());
    defaults_.set(Plist(std::move(list)), Key::iconsOnly);
    changed();
}

void Settings::changed() {
    if (onChange) onChange();
}

}  // namespace ulv::orrelan
