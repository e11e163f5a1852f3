// The keys that trigger rolling up, kept in the app's user defaults under the feature's prefix:
// read back once when made, then changed only through the setters, each of which stores at once and
// tells the feature.
#pragma once

#include "ShadingCore/Keys/TriggerKeys.h"

#include "CommonCore/Keys/SuiteKeys.h"
#include "FeaturesSharedKit/Feature/FeatureStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ulv::ShadingKit {

// Main thread only. Modifiers are event flags (`EventFlags`), but for the click shortcut's keys,
// which carry suite bits.
class Settings {
public:
    explicit Settings(FeatureStore defaults);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Called after every setter that changed something.
    std::function<void()> onChange;

    const TriggerKeys& keys() const { return keys_; }
    std::uint64_t clickModifiers() const { return keys_.clickModifiers; }
    std::int64_t hotKeyCode() const { return keys_.hotKey.code; }
    std::uint64_t hotKeyModifiers() const { return keys_.hotKey.modifiers; }
    const std::string& hotKeyLabel() const { return keys_.hotKey.label; }
    bool hotKeyWasReplaced() const { return keys_.hotKeyWasReplaced; }
    std::int64_t allKeyCode() const { return keys_.allKey.code; }
    std::uint64_t allKeyModifiers() const { return keys_.allKey.modifiers; }
    const std::string& allKeyLabel() const { return keys_.allKey.label; }
    const std::optional<SuiteKeys::Keys>& clickShortcut() const { return keys_.clickShortcut; }
    FeatureStore& defaults() { return defaults_; }

    // Held keys for the click, in place of any click shortcut; flags that hold none of the four
    // modifiers change nothing.
    void setClickModifiers(std::uint64_t flags);
    void setClickShortcut(const SuiteKeys::Keys& keys);
    void setHotKey(std::int64_t code, std::uint64_t modifiers, const std::string& label);
    void setAllKey(std::int64_t code, std::uint64_t modifiers, const std::string& label);

private:
    void changed();

    FeatureStore defaults_;
    TriggerKeys keys_;
};

}  // namespace ulv::ShadingKit
