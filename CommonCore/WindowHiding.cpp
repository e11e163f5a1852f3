// Reading the hub's hiding setting for the shading engine.
#include "CommonCore/WindowHiding.h"

#include "CommonCore/Suite.h"
#include "CommonCore/SuiteStateFile.h"
#include "CommonCore/SuiteStatePreferences.h"
#include "CommonCore/UserDefaultsStore.h"

namespace ulv::WindowHiding {

bool minimizes(bool testBuild, const std::function<bool()>& check,
               const std::function<std::optional<bool>()>& suite) {
    if (testBuild) return check();
    return suite().value_or(false);
}

bool minimizes() {
    return minimizes(
        Suite::ownFlavor() == Suite::Flavor::test,
        [] { return UserDefaultsStore::standard().boolean(checkKey, false); },
        [] {
            SuiteStatePreferences preferences;
            return SuiteStateFile(preferences).hidingMinimizes(Suite::hub());
        });
}

}  // namespace ulv::WindowHiding
