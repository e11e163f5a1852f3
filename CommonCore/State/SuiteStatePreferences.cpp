// Reading and writing the suite's shared domains through their preferences files.
#include "CommonCore/State/SuiteStatePreferences.h"

#include "Platform/Preferences/Preferences.h"

namespace ulv {

std::optional<Plist> SuiteStatePreferences::value(std::string_view key, std::string_view in) const {
    Preferences domain{std::string(in), env_};
    return domain.valueForKey(key);
}

void SuiteStatePreferences::set(std::optional<Plist> value, std::string_view key, std::string_view in) {
    Preferences domain{std::string(in), env_};
    if (value)
        domain.setValue(key, std::move(*value));
    else
        domain.removeValue(key);
}

}  // namespace ulv
