// The keys that trigger rolling up: the modifiers held for a click (or a shortcut that begins the
// click in their place), the shortcut for the active window and the one for all windows, as they
// are read back from the stored settings with every refused or unreadable value replaced.
#pragma once

#include "CommonCore/Keys/EventFlags.h"
#include "CommonCore/Keys/SuiteKeys.h"
#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ulv {

// One shortcut with its modifiers as event flags, the form the settings store them in.
struct FlagShortcut {
    std::int64_t code = 0;
    std::uint64_t modifiers = 0;  // event flags, cut to the four modifiers
    std::string label;

    // The same keys with suite modifier bits.
    SuiteKeys::Keys keys() const;

    friend bool operator==(const FlagShortcut&, const FlagShortcut&) = default;
};

struct TriggerKeys {
    // The stored keys, each under the feature's prefix.
    struct Key {
        static constexpr std::string_view clickModifiers = "clickModifiers";
        static constexpr std::string_view clickShortcut = "clickShortcut";
        static constexpr std::string_view clickShortcutCode = "clickShortcutCode";
        static constexpr std::string_view clickShortcutModifiers = "clickShortcutModifiers";  // suite bits
        static constexpr std::string_view clickShortcutLabel = "clickShortcutLabel";
        static constexpr std::string_view hotKeyCode = "hotKeyCode";
        static constexpr std::string_view hotKeyModifiers = "hotKeyModifiers";
        static constexpr std::string_view hotKeyLabel = "hotKeyLabel";
        static constexpr std::string_view allKeyCode = "allKeyCode";
        static constexpr std::string_view allKeyModifiers = "allKeyModifiers";
        static constexpr std::string_view allKeyLabel = "allKeyLabel";
    };

    static constexpr std::uint64_t defaultModifiers = EventFlags::shift | EventFlags::control;
    static constexpr std::int64_t wKeyCode = 13;
    static constexpr std::int64_t aKeyCode = 0;

    // What the page says, and the log, while the saved active-window shortcut is replaced.
    static constexpr std::string_view replacedNote = "The saved shortcut is unavailable. The default shortcut is active.";
    static constexpr std::string_view replacedLine = "the saved keyboard shortcut cannot be used; Ctrl+Shift+W is in its place";
    // Why held keys cannot make the click gesture.
    static constexpr std::string_view noModifierRefusal = "Hold at least one modifier key.";

    std::uint64_t clickModifiers = defaultModifiers;  // event flags
    FlagShortcut hotKey{wKeyCode, defaultModifiers, "W"};
    // The saved active-window shortcut was refused, and the default stands in its place.
    bool hotKeyWasReplaced = false;
    FlagShortcut allKey{aKeyCode, defaultModifiers, "A"};
    // A shortcut that begins the click gesture, used instead of `clickModifiers`.
    std::optional<SuiteKeys::Keys> clickShortcut;

    // A stored value by its key (without the prefix); none when nothing is stored there.
    using Read = std::function<std::optional<Plist>(std::string_view key)>;

    // Every value missing, of another type or refused keeps its default; nothing here fails.
    static TriggerKeys load(const Read& read);

    // The refusal of held keys for the click: none of the four modifiers among them.
    static std::optional<std::string> clickModifiersRefusal(std::uint64_t flags);

    friend bool operator==(const TriggerKeys&, const TriggerKeys&) = default;
};

}  // namespace ulv
