// A program's own user defaults, a preferences domain, as the settings store the logic takes.
#pragma once

#include "CommonCore/State/SettingsStore.h"
#include "Platform/Preferences/Preferences.h"

namespace ulv {

// Every read sees what other processes wrote, and every write is on disk when it returns.
class UserDefaultsStore final : public SettingsStore {
public:
    explicit UserDefaultsStore(std::string domain, const Places::Environment& env = Places::Environment::live())
        : preferences_(std::move(domain), env) {}

    // The running program's own domain: its bundle identifier, or its executable's name without one.
    static UserDefaultsStore& standard();

    const std::string& domain() const { return preferences_.domain(); }

    std::optional<Plist> object(std::string_view forKey) const override;
    // The interface has no failure to report: a refused write leaves the domain as it was, which the
    // next read shows.
    void set(std::optional<Plist> value, std::string_view forKey) override;

private:
    mutable Preferences preferences_;
};

}  // namespace ulv
