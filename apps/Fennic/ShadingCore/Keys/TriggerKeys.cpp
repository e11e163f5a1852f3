// Reading the trigger keys back: each value must be of its own kind and pass the shortcut rule, or
// its default stands.
#include "ShadingCore/Keys/TriggerKeys.h"

#include "CommonCore/Keys/ShortcutRule.h"

namespace ulv {

namespace {

std::optional<std::int64_t> integer(const std::optional<Plist>& value) {
    if (!value) return std::nullopt;
    const auto* number = value->asInteger();
    return number ? number->asSigned() : std::nullopt;
}

std::optional<std::uint64_t> unsignedInteger(const std::optional<Plist>& value) {
    if (!value) return std::nullopt;
    const auto* number = value->asInteger();
    return number ? number->asUnsigned() : std::nullopt;
}

std::optional<std::string> text(const std::optional<Plist>& value) {
    if (!value) return std::nullopt;
    const auto* string = value->asText();
    return string ? std::optional<std::string>(*string) : std::nullopt;
}

bool refused(std::int64_t code, std::uint64_t flags) {
    return ShortcutRule::refusal(SuiteKeys::Keys(EventFlags::suiteKeys(flags), code)).has_value();
}

}  // namespace

SuiteKeys::Keys FlagShortcut::keys() const { return SuiteKeys::Keys(EventFlags::suiteKeys(modifiers), code, label); }

TriggerKeys TriggerKeys::load(const Read& read) {
    TriggerKeys keys;

    if (const auto flags = unsignedInteger(read(Key::clickModifiers)); flags && EventFlags::cut(*flags) != 0)
        keys.clickModifiers = EventFlags::cut(*flags);

    // An empty set of modifiers stays empty here so that the rule refuses it, rather than quietly
    // becoming the default.
    const auto hotCode = integer(read(Key::hotKeyCode));
    const std::int64_t code = hotCode.value_or(wKeyCode);
    const auto storedHotFlags = unsignedInteger(read(Key::hotKeyModifiers));
    const std::uint64_t flags = storedHotFlags ? EventFlags::cut(*storedHotFlags) : defaultModifiers;
    if (refused(code, flags)) {
        keys.hotKeyWasReplaced = true;
    } else {
        keys.hotKey.code = code;
        keys.hotKey.modifiers = flags;
        if (auto label = text(read(Key::hotKeyLabel)))
            keys.hotKey.label = std::move(*label);
        else
            // Built whole and moved in: assigning the bare literal here sets off GCC 12's false
            // -Wrestrict warning in optimized builds.
            keys.hotKey.label = std::string(1, hotCode ? '?' : 'W');
    }

    const auto allCode = integer(read(Key::allKeyCode));
    const auto allFlags = unsignedInteger(read(Key::allKeyModifiers));
    if (allCode && allFlags && !refused(*allCode, EventFlags::cut(*allFlags))) {
        keys.allKey.code = *allCode;
        keys.allKey.modifiers = EventFlags::cut(*allFlags);
        keys.allKey.label = text(read(Key::allKeyLabel)).value_or("?");
    }

    const auto on = read(Key::clickShortcut);
    const bool* isOn = on ? on->asBoolean() : nullptr;
    const auto clickCode = integer(read(Key::clickShortcutCode));
    if (isOn && *isOn && clickCode) {
        const int modifiers =
            static_cast<int>(integer(read(Key::clickShortcutModifiers)).value_or(0) & SuiteKeys::modifiers);
        std::optional<std::string> label = text(read(Key::clickShortcutLabel));
        if (label && label->empty()) label.reset();
        SuiteKeys::Keys shortcut(modifiers, *clickCode, std::move(label));
        if (!ShortcutRule::refusal(shortcut) && modifiers != 0) keys.clickShortcut = std::move(shortcut);
    }
    return keys;
}

std::optional<std::string> TriggerKeys::clickModifiersRefusal(std::uint64_t flags) {
    if (EventFlags::cut(flags) == 0) return std::string(noModifierRefusal);
    return std::nullopt;
}

}  // namespace ulv
