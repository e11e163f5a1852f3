// Brellide's settings in its user defaults: the keys held to draw a box, or the shortcut that begins
// one, whether the app is on, and what Return on an empty launcher does. Read once when made; every
// change is written at once and told to the controller.
#pragma once

#include "ZentrelCore/Hold/Keys.h"

#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/State/SettingsStore.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulv::zentrel {

// Main thread only.
class Settings {
public:
    // The id of the app's one entry in the hub's keys window, and what it does.
    static constexpr const char* drawID = "Zentrel.draw";
    static constexpr const char* drawWhat = "Draw a box to open an app";
    static constexpr Keys defaultTrigger = Keys::control | Keys::option | Keys::command;

    // `defaults` outlives the settings; reading writes nothing back.
    explicit Settings(SettingsStore& defaults);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    Keys triggerKeys() const { return triggerKeys_; }
    bool enabled() const { return enabled_; }
    bool usesShortcut() const { return usesShortcut_; }
    const std::optional<SuiteKeys::Keys>& shortcut() const { return shortcut_; }
    bool emptyReturnMovesWindow() const { return emptyReturnMovesWindow_; }
    // The shortcut when it is in use and stored.
    std::optional<SuiteKeys::Keys> shortcutInUse() const;

    std::function<void()> onUseChanged;
    std::function<void()> onKeysChanged;
    std::function<void()> onEnabledChanged;

    // Each writes its key, changed or not; a change is logged and told.
    void setEnabled(bool on);
    void setEmptyReturnMovesWindow(bool on);
    // A refusal text, or none when taken.
    std::optional<std::string> useHeldKeys(Keys keys);
    std::optional<std::string> useShortcut(const SuiteKeys::Keys& keys);

    // The keys that begin a box now: the shortcut in use, else the trigger keys as modifiers alone.
    SuiteKeys::Keys currentKeys() const;

    // The entry offered to the hub, for the app's bundle identifier.
    std::vector<SuiteKeys::Entry> keyEntries(const std::string& app) const;
    // A change from the hub: held keys without a key code, else a shortcut; a refusal text or none.
    std::optional<std::string> setKeys(const SuiteKeys::Entry& entry);

    // The refusals of held keys and of shortcuts, as the recorder checks them before offering.
    static std::optional<std::string> heldKeysRefusal(Keys keys);
    static std::optional<std::string> shortcutRefusal(const SuiteKeys::Keys& keys);

private:
    SettingsStore& defaults_;
    Keys triggerKeys_;
    bool enabled_;
    bool usesShortcut_;
    std::optional<SuiteKeys::Keys> shortcut_;
    bool emptyReturnMovesWindow_;
};

}  // namespace ulv::zentrel
