// The in-memory settings store's two own operations.
#include "CommonCore/State/MemoryStore.h"

namespace ulv {

std::optional<Plist> MemoryStore::object(std::string_view forKey) const {
    auto it = values_.find(forKey);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryStore::set(std::optional<Plist> value, std::string_view forKey) {
    if (!value) {
        if (auto it = values_.find(forKey); it != values_.end()) values_.erase(it);
        return;
    }
    values_.insert_or_assign(std::string(forKey), std::move(*value));
}

}  // namespace ulv
