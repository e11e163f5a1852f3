// The in-memory suite state's operations, each whole under the lock.
#include "CommonCore/State/SuiteStateMemory.h"

namespace ulv {

std::optional<Plist> SuiteStateMemory::value(std::string_view key, std::string_view in) const {
    std::lock_guard guard(lock_);
    auto domain = domains_.find(in);
    if (domain == domains_.end()) return std::nullopt;
    auto entry = domain->second.find(key);
    if (entry == domain->second.end()) return std::nullopt;
    return entry->second;
}

void SuiteStateMemory::set(std::optional<Plist> value, std::string_view key, std::string_view in) {
    std::lock_guard guard(lock_);
    auto domain = domains_.find(in);
    if (!value) {
        if (domain != domains_.end())
            if (auto entry = domain->second.find(key); entry != domain->second.end()) domain->second.erase(entry);
        return;
    }
    if (domain == domains_.end()) domain = domains_.emplace(std::string(in), std::map<std::string, Plist, std::less<>>{}).first;
    domain->second.insert_or_assign(std::string(key), std::move(*value));
}

std::vector<std::string> SuiteStateMemory::keys(std::string_view in) const {
    std::lock_guard guard(lock_);
    std::vector<std::string> out;
    if (auto domain = domains_.find(in); domain != domains_.end())
        for (const auto& [key, _] : domain->second) out.push_back(key);
    return out;
}

}  // namespace ulv
