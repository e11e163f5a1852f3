// A settings store in memory that keeps every write in order, so a test sees the writes that leave a
// value as it was. Header only: the tests that use it link the settings' own module, which holds the
// memory store.
#pragma once

#include "CommonCore/State/MemoryStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulv {

class WritesKept final : public SettingsStore {
public:
    explicit WritesKept(MemoryStore::Values values = {}) : memory_(std::move(values)) {}
    std::optional<Plist> object(std::string_view forKey) const override { return memory_.object(forKey); }
    void set(std::optional<Plist> value, std::string_view forKey) override {
        writes.emplace_back(forKey, value);
        memory_.set(std::move(value), forKey);
    }
    // The keys written, in order.
    std::vector<std::string> keys() const {
        std::vector<std::string> keys;
        keys.reserve(writes.size());
        for (const auto& write : writes) keys.push_back(write.first);
        return keys;
    }

    std::vector<std::pair<std::string, std::optional<Plist>>> writes;

private:
    MemoryStore memory_;
};

}  // namespace ulv
