// The app's one registry of key gestures: features register each gesture with operations that read
// and store its keys; the input watch asks which gestures the keys held now ask for; a gesture's
// shortcut, held as a global hot key, begins it; and the whole registry stands down while another
// suite app records keys. It also checks, sets, records and publishes the keys of the gestures and
// of the features' plain shortcuts.
#pragma once

#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "FeaturesSharedKit/Keys/GestureClashes.h"
#include "FeaturesSharedKit/Keys/KeyGesture.h"
#include "FeaturesSharedKit/Keys/KeyGestureRules.h"
#include "Platform/Runtime/WeakSelf.h"

#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ulv {

class HeldKeysRecorder;
class HeldOrShortcutRecorder;
class HotKey;
class ShortcutRecorder;

// A plain shortcut of a feature, registered so that it can be checked, published, recorded and set
// beside the gestures; the feature holds its hot key itself.
struct RegisteredShortcut {
    std::string id;    // its identifier in the suite's keys exchange
    std::string what;  // what it does, a phrase that begins with a capital letter
    std::function<SuiteKeys::Keys()> keys;
    std::function<bool()> isActive;
    std::function<std::optional<std::string>(const SuiteKeys::Keys&)> rule;
    std::function<void(const SuiteKeys::Keys&)> set;
};

// One clash as the settings page lists it: the symbols of the keys, and what uses them.
struct KeyClash {
    std::string keys;
    std::string first;
    std::string second;

    friend bool operator==(const KeyClash&, const KeyClash&) = default;
};

class KeyGestures {
public:
    using Flags = Qt::KeyboardModifiers;

    // One registered gesture. The operations read the feature's settings anew at every call.
    struct Registered {
        KeyGesture gesture;
        std::string what;  // what it does, as the suite's keys lists show it
        std::function<std::string()> label;
        std::function<Flags()> keys;
        std::function<bool()> isActive;
        std::function<std::optional<std::string>(Flags)> rule;  // the feature's own objection to keys
        std::function<void(Flags)> set;
        // Empty when the gesture cannot have a shortcut; else its shortcut now, none when unset.
        std::function<std::optional<SuiteKeys::Keys>()> shortcut;
        std::function<void(const SuiteKeys::Keys&)> setShortcut;  // empty when it takes none
    };

    // Two held gestures that may be asked together; the order within the pair matters.
    struct Pair {
        KeyGesture first;
        KeyGesture second;
        std::string id;
        std::string what;
    };

    // The gesture begun by its shortcut, with the modifiers it began with.
    struct Begun {
        KeyGesture gesture;
        Flags keys;
    };

    using Together = GestureClashes::Together;
    using ClashFinding = GestureClashes::Finding;

    KeyGestures();
    ~KeyGestures();
    KeyGestures(const KeyGestures&) = delete;
    KeyGestures& operator=(const KeyGestures&) = delete;

    // A gesture's identifier in the suite's lists and for the hub: feature, a full stop and name.
    static std::string name(const KeyGesture& gesture);

    // Replaces every registration of an equal gesture; without `what`, the label now stands for it.
    // Registering makes no hot key: the owner calls registerShortcuts() once it is ready.
    void registerGesture(const KeyGesture& gesture, std::optional<std::string> what, std::function<std::string()> label,
                         std::function<Flags()> keys, std::function<bool()> isActive,
                         std::function<std::optional<std::string>(Flags)> rule, std::function<void(Flags)> set,
                         std::function<std::optional<SuiteKeys::Keys>()> shortcut = nullptr,
                         std::function<void(const SuiteKeys::Keys&)> setShortcut = nullptr);
    // Without an identifier, the pair's is the two gestures' joined by "+".
    void allowTogether(const KeyGesture& first, const KeyGesture& second, std::optional<std::string> id,
                       std::string what);

    const std::vector<Registered>& registered() const { return registered_; }
    const std::vector<Pair>& pairs() const { return pairs_; }
    const std::vector<RegisteredShortcut>& shortcuts() const { return shortcuts_; }

    // Told after keys changed through this registry.
    std::function<void()> onKeysChanged;
    // Told after a gesture began by its shortcut (after onBegunChanged).
    std::function<void()> onBegun;
    // Told whenever the begun gesture is set or cleared.
    std::function<void()> onBegunChanged;
    // Whether hot keys may be registered now; no until the owner says otherwise.
    std::function<bool()> mayRegisterShortcuts = [] { return false; };

    // Makes the hot keys of the gestures' shortcuts anew.
    void registerShortcuts();
    const std::vector<std::pair<KeyGesture, std::unique_ptr<HotKey>>>& hotKeys() const { return hotKeys_; }
    // The gestures whose shortcut another program or the desktop held at the last registration.
    const std::unordered_set<KeyGesture>& shortcutsNotTaken() const { return shortcutsNotTaken_; }

    // The gestures the modifiers held now ask for.
    std::unordered_set<KeyGesture> asked(Flags held) const;
    std::vector<GestureClashes::Entry> heldEntries() const;
    std::vector<GestureClashes::Pair> togetherPairs() const;
    // The labels of the gestures the modifiers ask for, in registration order.
    std::vector<std::string> heldUses(Flags held) const;

    // The begun gesture, as the input watch follows it for every input before it asks.
    const std::optional<Begun>& begun() const { return begun_; }
    std::optional<Flags> keysHeldOn(const KeyGesture& gesture) const;
    bool isBegunShortcutKey(std::uint16_t keyCode) const;
    void checkBegun(Flags held);
    void endBegun();
    // As if that gesture's shortcut was pressed.
    void pressShortcut(const std::string& ofGestureNamed);

    std::optional<KeyGesture> gesture(const std::string& named) const;
    std::optional<SuiteKeys::Keys> shortcut(const std::string& ofGestureNamed) const;
    std::optional<Flags> keys(const std::string& ofGestureNamed) const;

    // While another suite app records keys: no gesture is asked, no shortcut begins one, no hot key is held.
    bool standingDown() const { return standingDown_; }
    void setStandingDown(bool standingDown);
    void onStandingDown(std::function<void(bool)> handler);

    // Clashes between gestures.
    std::optional<std::string> problem(Flags keys, const KeyGesture& forGesture) const;
    std::vector<ClashFinding> clashFindings() const;
    std::vector<KeyClash> clashes() const;
    std::optional<Together> together(const KeyGesture& with) const;
    std::optional<Flags> keysTogether(const KeyGesture& with) const;

    // Plain shortcuts; registering an id again replaces the earlier one and moves it to the end.
    void registerShortcut(std::string id, std::string what, std::function<SuiteKeys::Keys()> keys,
                          std::function<bool()> isActive,
                          std::function<std::optional<std::string>(const SuiteKeys::Keys&)> rule,
                          std::function<void(const SuiteKeys::Keys&)> set);
    // For a feature whose keys changed by other means.
    void keysChanged();

    // Checks give the refusal, or none; setters check first and store nothing when refused.
    std::optional<std::string> check(Flags keys, const KeyGesture& forGesture) const;
    std::optional<std::string> set(Flags keys, const KeyGesture& forGesture);
    std::optional<std::string> checkShortcut(const SuiteKeys::Keys& keys, const KeyGesture& forGesture) const;
    std::optional<std::string> setShortcut(const SuiteKeys::Keys& keys, const KeyGesture& forGesture);
    std::optional<std::string> checkShortcut(const SuiteKeys::Keys& keys, const std::string& id) const;
    std::optional<std::string> setShortcut(const SuiteKeys::Keys& keys, const std::string& id);

    // The hub's "set-keys".
    std::optional<std::string> setKeys(const SuiteKeys::Entry& entry);
    // The entries the app publishes: held gestures, pairs that hold, click gestures, plain shortcuts.
    std::vector<SuiteKeys::Entry> suiteKeys(const std::string& app) const;

    // Recorders for a settings page; they hold the registry weakly.
    std::unique_ptr<HeldKeysRecorder> recorder(const KeyGesture& forGesture, int width);
    std::unique_ptr<HeldOrShortcutRecorder> eitherRecorder(const KeyGesture& forGesture, int width);
    std::unique_ptr<ShortcutRecorder> shortcutRecorder(const std::string& id, int width);

private:
    const Registered* firstRegistration(const KeyGesture& gesture) const;
    const Registered* firstNamed(const std::string& name) const;
    const RegisteredShortcut* shortcutWithID(const std::string& id) const;
    std::vector<GestureClashes::Row> rows() const;
    void press(const KeyGesture& gesture);
    void clearBegun();
    void changed();

    std::vector<Registered> registered_;
    std::vector<Pair> pairs_;
    std::vector<RegisteredShortcut> shortcuts_;
    std::optional<Begun> begun_;
    std::vector<std::pair<KeyGesture, std::unique_ptr<HotKey>>> hotKeys_;
    std::unordered_set<KeyGesture> shortcutsNotTaken_;
    bool standingDown_ = false;
    std::vector<std::function<void(bool)>> standingDownHandlers_;
    // What outlives the registry (a hot key's pending press, a recorder) holds it through this.
    WeakSelf<KeyGestures> self_{this};
};

}  // namespace ulv
