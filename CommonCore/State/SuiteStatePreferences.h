// The live shared suite state: the suite's preferences domains, synchronized before each read and after each write.
#pragma once

#include "CommonCore/State/SuiteStateStore.h"
#include "Platform/Places/Environment.h"

namespace ulv {

// Holds no domain state: each operation reads or writes the domain's file afresh, because other
// programs write the same domains.
class SuiteStatePreferences final : public SuiteStateStore {
public:
    explicit SuiteStatePreferences(Places::Environment env = Places::Environment::live()) : env_(std::move(env)) {}

    std::optional<Plist> value(std::string_view key, std::string_view in) const override;
    void set(std::optional<Plist> value, std::string_view key, std::string_view in) override;

private:
    Places::Environment env_;
};

}  // namespace ulv
