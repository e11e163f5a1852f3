// The user-defaults settings store over the program's preferences domain.
#include "CommonCore/State/UserDefaultsStore.h"

#include "CommonCore/Suite/Suite.h"
#include "Platform/Runtime/ProcessWide.h"

#include <cerrno>

namespace ulv {

UserDefaultsStore& UserDefaultsStore::standard() {
    static ProcessWide<UserDefaultsStore> store(
        Suite::bundleIdentifierOfThisProgram().value_or(program_invocation_short_name));
    return *store;
}

std::optional<Plist> UserDefaultsStore::object(std::string_view forKey) const { return preferences_.valueForKey(forKey); }

void UserDefaultsStore::set(std::optional<Plist> value, std::string_view forKey) {
    if (value)
        preferences_.setValue(forKey, std::move(*value));
    else
        preferences_.removeValue(forKey);
}

}  // namespace ulv
