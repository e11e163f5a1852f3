// Quistel's settings in its user defaults: the on switch, the show shortcut, how the wheel switches
// and where it brings a window, the modes the wheel was last left in, and the icons-only apps.
#pragma once

#include "OrrelanCore/Windows/Mode.h"

#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/State/SettingsStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::orrelan {

// The show shortcut as stored: a suite key code, the four suite modifier bits and the key's label.
struct Shortcut {
    std::int64_t keyCode = 48;
    int modifiers = SuiteKeys::option;
    std::string label = "Tab";

    // The default, Option-Tab.
    static Shortcut standard() { return {}; }

    SuiteKeys::Keys keys() const { return SuiteKeys::Keys(modifiers, keyCode, label); }
    bool hasModifiers() const { return (modifiers & SuiteKeys::modifiers) != 0; }

    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// Main thread only. Read once when made; every change is written at once (also one that leaves the
// value as it was), so nothing waits to be saved. A stored value that reads as nothing usable gives
// its default and is left in the store as it was.
class Settings {
public:
    // The user-defaults keys.
    struct Key {
        static constexpr std::string_view enabled = "enabled";
        static constexpr std::string_view shortcutKeyCode = "shortcutKeyCode";
        static constexpr std::string_view shortcutModifiers = "shortcutModifiers";
        static constexpr std::string_view shortcutLabel = "shortcutLabel";
        static constexpr std::string_view bringToScreen = "bringToScreen";
        static constexpr std::string_view focusOnRelease = "focusOnRelease";
        static constexpr std::string_view mode = "mode";
        static constexpr std::string_view windowsMode = "windowsMode";
        static constexpr std::string_view iconsOnly = "iconsOnly";
    };
    // The id of the one shortcut the app publishes to the hub's keys window.
    static constexpr std::string_view showID = "Orrelan.show";

    // `defaults` outlives the object; nothing is written while reading.
    explicit Settings(SettingsStore& defaults);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // After every change the settings make (the owner refreshes the settings window).
    std::function<void()> onChange;
    // When the shortcut or `enabled` really changed (the owner registers the shortcut again).
    std::function<void()> onKeysChanged;

    SettingsStore& defaults() const { return defaults_; }

    bool enabled() const { return enabled_; }
    const Shortcut& shortcut() const { return shortcut_; }
    bool bringToScreen() const { return bringToScreen_; }
    bool focusOnRelease() const { return focusOnRelease_; }
    Mode rememberedMode() const { return rememberedMode_; }
    Mode rememberedWindowsMode() const { return rememberedWindowsMode_; }
    const std::vector<std::string>& iconsOnly() const { return iconsOnly_; }
    bool isIconsOnly(std::string_view bundleID) const;

    // Each writes its key and calls `onChange`; `enabled` then calls `onKeysChanged` when it differs.
    void setEnabled(bool value);
    void setBringToScreen(bool value);
    void setFocusOnRelease(bool value);

    // The shortcut rule's refusal, changing nothing; else stores the keys (labelled by the suite's
    // label of the key code when they carry none), calls `onKeysChanged` when they differ from the
    // stored ones, then `onChange`, and answers none.
    std::optional<std::string> setShortcut(const SuiteKeys::Keys& keys);
    // The hub's change of a shortcut: refused for any id but "Orrelan.show".
    std::optional<std::string> setKeys(const SuiteKeys::Entry& entry);

    // The wheel, as it closes, writes both modes; no callback follows.
    void setRememberedModes(Mode mode, Mode windowsMode);

    // Appends an identifier that is not empty and not yet listed, writes the list and calls
    // `onChange`; answers whether it was added.
    bool addToIconsOnly(const std::string& bundleID);
    // Removes every copy, keeping the others' order; writes the list and calls `onChange`.
    void removeFromIconsOnly(const std::string& bundleID);

    // What the settings read a stored shortcut as: the stored one only when all three keys hold
    // values of their kinds and the shortcut rule allows the combination (modifiers cut to four bits).
    static Shortcut readShortcut(const SettingsStore& defaults);

private:
    void writeSwitch(bool& held, bool value, std::string_view key);
    void changed();

    SettingsStore& defaults_;
    bool enabled_;
    Shortcut shortcut_;
    bool bringToScreen_;
    bool focusOnRelease_;
    Mode rememberedMode_;
    Mode rememberedWindowsMode_;
    std::vector<std::string> iconsOnly_;
};

}  // namespace ulv::orrelan
