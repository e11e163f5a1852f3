// A feature's settings: every key saved under the feature's key name and a dot.
#pragma once

#include "CommonCore/State/MemoryStore.h"
#include "CommonCore/State/SettingsStore.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ulv {

// A value: copies share the store underneath. Adds no locking of its own.
class FeatureStore {
public:
    // Over a store that outlives every copy (the app's user defaults).
    FeatureStore(std::string_view feature, SettingsStore& in);
    // Over a new, empty store in memory; the prefix is the name and a dot, or nothing without one.
    static FeatureStore inMemory(std::optional<std::string_view> feature);

    // The values of the store underneath when it is held in memory; none for any other store.
    const MemoryStore::Values* heldInMemory() const;

    const std::string& prefix() const { return prefix_; }
    std::string savedKey(std::string_view key) const;

    std::optional<Plist> object(std::string_view forKey) const;
    // The value when it is a text.
    std::optional<std::string> string(std::string_view forKey) const;
    // The value when it is a Boolean, else the default.
    bool boolean(std::string_view forKey, bool defaultValue) const;
    // No value removes the key.
    void set(std::optional<Plist> value, std::string_view forKey);
    void removeObject(std::string_view forKey);

private:
    FeatureStore(std::shared_ptr<SettingsStore> store, std::string prefix);

    std::shared_ptr<SettingsStore> store_;
    std::string prefix_;
};

}  // namespace ulv
