// Test-build and test-hook switches, fixed at compile time for release builds.
#include "CommonKit/Life/TestHook.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/AppInfo.h"

#include <cstdlib>

namespace ulv::TestHook {

namespace {

#if defined(ULV_FLAVOR_RELEASE)
constexpr bool releaseBuild = true;
#else
constexpr bool releaseBuild = false;
#endif

}  // namespace

bool isTestBuildFor(bool release, bool testFlavor) { return !release && testFlavor; }

bool isOnFor(bool release, const std::optional<std::string>& value) {
    return !release && value && !value->empty();
}

std::string variableFor(std::string_view codeName) {
    std::string name(codeName);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name + "_TEST_HOOK";
}

bool isTestBuild() {
    if constexpr (releaseBuild) return false;
    static const bool once = isTestBuildFor(releaseBuild, Suite::ownFlavor() == Suite::Flavor::test);
    return once;
}

bool isOn() {
    if constexpr (releaseBuild) return false;
    static const bool once = [] {
        const char* value = std::getenv(variable().c_str());
        return isOnFor(releaseBuild, value ? std::optional<std::string>(value) : std::nullopt);
    }();
    return once;
}

std::string variable() { return variableFor(AppInfo::codeName()); }

bool isForThisCopy(std::int64_t eventUserData) { return eventUserData != mark; }

void on(std::string_view, std::function<void(std::optional<std::string>)>) {}

void takePicturesOnRequest() {}

}  // namespace ulv::TestHook
