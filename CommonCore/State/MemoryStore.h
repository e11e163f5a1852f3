// A settings store held in memory: the store tests run the settings logic over.
#pragma once

#include "CommonCore/State/SettingsStore.h"

#include <map>

namespace ulv {

// Takes no lock: one owner uses it from one thread.
class MemoryStore final : public SettingsStore {
public:
    using Values = std::map<std::string, Plist, std::less<>>;

    explicit MemoryStore(Values values = {}) : values_(std::move(values)) {}

    // Callers may read the entries but not replace them.
    const Values& values() const { return values_; }

    std::optional<Plist> object(std::string_view forKey) const override;
    void set(std::optional<Plist> value, std::string_view forKey) override;

private:
    Values values_;
};

}  // namespace ulv
