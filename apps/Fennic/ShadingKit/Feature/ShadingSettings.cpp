// Storing each change of the trigger keys in the form the next start reads back.
#include "ShadingKit/Feature/ShadingSettings.h"

#include "Platform/MainLoop/MainThread.h"

namespace ulv::ShadingKit {

using Key = TriggerKeys::Key;

Settings::Settings(FeatureStore defaults)
    : defaults_(std::move(defaults)),
      keys_(TriggerKeys::load([this](std::string_view key) { return defaults_.object(key); })) {}

void Settings::setClickModifiers(std::uint64_t flags) {
    MainThread::assertOn();
    const std::uint64_t cut = EventFlags::cut(flags);
    if (cut == 0) return;
    keys_.clickModifiers = cut;
    keys_.clickShortcut.reset();
    defaults_.set(Plist(cut), Key::clickModifiers);
    defaults_.set(Plist(false), Key::clickShortcut);
    changed();
}

void Settings::setClickShortcut(const SuiteKeys::Keys& keys) {
    MainThread::assertOn();
    keys_.clickShortcut = keys;
    defaults_.set(Plist(true), Key::clickShortcut);
    defaults_.set(Plist(keys.keyCode.value_or(0)), Key::clickShortcutCode);
    defaults_.set(Plist(keys.modifiers & SuiteKeys::modifiers), Key::clickShortcutModifiers);
    defaults_.set(Plist(keys.label.value_or("")), Key::clickShortcutLabel);
    changed();
}

void Settings::setHotKey(std::int64_t code, std::uint64_t modifiers, const std::string& label) {
    MainThread::assertOn();
    keys_.hotKey = FlagShortcut{code, EventFlags::cut(modifiers), label};
    keys_.hotKeyWasReplaced = false;
    defaults_.set(Plist(code), Key::hotKeyCode);
    defaults_.set(Plist(keys_.hotKey.modifiers), Key::hotKeyModifiers);
    defaults_.set(Plist(label), Key::hotKeyLabel);
    changed();
}

void Settings::setAllKey(std::int64_t code, std::uint64_t modifiers, const std::string& label) {
    MainThread::assertOn();
    keys_.allKey = FlagShortcut{code, EventFlags::cut(modifiers), label};
    defaults_.set(Plist(code), Key::allKeyCode);
    defaults_.set(Plist(keys_.allKey.modifiers), Key::allKeyModifiers);
    defaults_.set(Plist(label), Key::allKeyLabel);
    changed();
}

void Settings::changed() {
    if (onChange) onChange();
}

}  // namespace ulv::ShadingKit
