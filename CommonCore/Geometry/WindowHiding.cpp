// Reading the hub's hiding setting for the shading engine.
#include "CommonCore/Geometry/WindowHiding.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/State/UserDefaultsStore.h"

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
