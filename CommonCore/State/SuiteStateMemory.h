// The shared suite state held in memory, under one lock, for tests.
#pragma once

#include "CommonCore/State/SuiteStateStore.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ulv {

class SuiteStateMemory final : public SuiteStateStore {
public:
    std::optional<Plist> value(std::string_view key, std::string_view in) const override;
    void set(std::optional<Plist> value, std::string_view key, std::string_view in) override;
    // The keys of a domain in ascending order; empty for a domain never written.
    std::vector<std::string> keys(std::string_view in) const;

private:
    mutable std::mutex lock_;
    std::map<std::string, std::map<std::string, Plist, std::less<>>, std::less<>> domains_;
};

}  // namespace ulv
