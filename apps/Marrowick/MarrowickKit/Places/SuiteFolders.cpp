// The suite's places as this machine has them, asked afresh at every call.
#include "MarrowickKit/Places/SuiteFolders.h"

#include "CommonKit/Life/TestHook.h"
#include "MarrowickCore/Placement/Placement.h"
#include "MarrowickCore/Update/SuiteUpdate.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Processes/Processes.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace ulv::marrowick {

namespace fs = std::filesystem;

namespace {

bool exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::exists(fs::symlink_status(path, error));
}

std::string standardized(const std::string& path) { return fs::path(path).lexically_normal().string(); }

std::string bundleName(Suite::App app) { return std::string(Suite::name(app)) + ".app"; }

std::function<std::optional<std::string>(Suite::App)>& foundNow() {
    static std::function<std::optional<std::string>(Suite::App)> found = [](Suite::App) { return std::nullopt; };
    return found;
}

}  // namespace

std::string SuitePlaces::appsFolder() const {
    return applications.empty() ? std::string() : Placement::joined(applications, SuiteFolders::folderName());
}

std::string SuitePlaces::installed(Suite::App app) const {
    return applications.empty() ? std::string() : Placement::joined(appsFolder(), bundleName(app));
}

std::optional<std::string> SuitePlaces::carried(Suite::App app) const {
    if (!carries || carriedFolder.empty()) return std::nullopt;
    const auto path = Placement::joined(carriedFolder, bundleName(app));
    return exists(path) ? std::optional(path) : std::nullopt;
}

std::optional<std::string> SuitePlaces::outside(Suite::App app) const {
    std::optional<std::string> at = found ? found(app) : std::nullopt;
    if (at) {
        *at = standardized(*at);
        if (!exists(*at)) at.reset();
    }
    const auto inFolder = installed(app);
    if (inFolder.empty()) return at;
    return OutsideTheFolder::copy(standardized(inFolder), exists(inFolder), at);
}

std::string SuitePlaces::present(Suite::App app) const {
    if (auto at = outside(app)) return *at;
    return installed(app);
}

SuiteSetup::Installed SuitePlaces::installedVersion(Suite::App app) const {
    const auto at = present(app);
    if (!exists(at)) return std::nullopt;
    return SuiteSetup::Installed(std::in_place, SuiteFolders::version(at));
}

std::map<Suite::App, SuiteSetup::Choice> SuitePlaces::choices() const {
    std::map<Suite::App, SuiteSetup::Choice> made;
    for (const auto app : Suite::allCases) {
        if (app == Suite::App::hub) continue;
        const auto copy = carried(app);
        if (!copy) continue;
        made.emplace(app, SuiteSetup::choice(SuiteFolders::version(*copy), installedVersion(app)));
    }
    return made;
}

SuiteSetup::QuitPlan SuitePlaces::quits(const std::vector<SuiteSetup::Running>& running, std::int32_t ownPID,
                                        const std::set<Suite::App>& chosen, std::optional<Suite::App> only) const {
    std::map<Suite::App, std::string> paths;
    for (const auto app : Suite::allCases) {
        const auto at = present(app);
        if (exists(at)) paths[app] = at;
    }
    return SuiteSetup::quits(running, ownPID, paths, choices(), chosen, only);
}

namespace SuiteFolders {

const std::string& folderName() {
    static const std::string name(Suite::appsFolderName);
    return name;
}

const std::optional<Test>& test() {
    static const std::optional<Test> test = []() -> std::optional<Test> {
        if (!TestHook::isOn()) return std::nullopt;
        const char* applications = std::getenv("HUB_TEST_APPLICATIONS");
        const char* carried = std::getenv("HUB_TEST_CARRIED");
        if (!applications || !*applications || !carried || !*carried) return std::nullopt;
        return Test{applications, carried};
    }();
    return test;
}

const std::optional<std::string>& ownBundle() {
    // Read once: a later move or replacement can leave /proc/self/exe naming a staging path.
    static const std::optional<std::string> bundle = MainBundle::bundlePath();
    return bundle;
}

std::set<std::string> namesIn(std::string_view commaSeparated) {
    std::set<std::string> names;
    std::size_t at = 0;
    while (at <= commaSeparated.size()) {
        const auto comma = commaSeparated.find(',', at);
        const auto piece = commaSeparated.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        if (!piece.empty()) names.emplace(piece);
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    return names;
}

const std::set<std::string>& testMissing() {
    static const std::set<std::string> missing = [] {
        const char* value = TestHook::isOn() ? std::getenv("HUB_TEST_MISSING") : nullptr;
        return value ? namesIn(value) : std::set<std::string>{};
    }();
    return missing;
}

const std::optional<std::string>& testNubrell() {
    static const std::optional<std::string> bundle = []() -> std::optional<std::string> {
        const char* value = TestHook::isOn() ? std::getenv("HUB_TEST_NUBRELL") : nullptr;
        if (!value || !*value) return std::nullopt;
        return std::string(value);
    }();
    return bundle;
}

void setFound(std::function<std::optional<std::string>(Suite::App)> found) { foundNow() = std::move(found); }

SuitePlaces places() {
    SuitePlaces made;
    if (const auto& under = test()) {
        made.applications = under->applications;
        made.carriedFolder = under->carried;
        made.carries = true;
        made.found = [](Suite::App) { return std::nullopt; };
        return made;
    }
    if (const auto& bundle = ownBundle()) {
        made.applications = fs::path(*bundle).parent_path().string();
        made.carriedFolder = *bundle + "/Contents/Library/Suite";
    }
    made.carries = Suite::ownFlavor() == Suite::Flavor::release && ownBundle();
    made.found = [](Suite::App app) { return foundNow()(app); };
    return made;
}

std::string appsFolder() { return places().appsFolder(); }
std::string installed(Suite::App app) { return places().installed(app); }
std::optional<std::string> carried(Suite::App app) { return places().carried(app); }
std::string present(Suite::App app) { return places().present(app); }
std::optional<std::string> outside(Suite::App app) { return places().outside(app); }
SuiteSetup::Installed installedVersion(Suite::App app) { return places().installedVersion(app); }
std::map<Suite::App, SuiteSetup::Choice> choices() { return places().choices(); }

bool looksOnlyInItsFolders() { return test().has_value(); }
bool setsUpTheSuite() { return Suite::ownFlavor() == Suite::Flavor::release || test(); }
bool tellsTheDesktop() { return !test(); }
bool checksSignatures() { return !test(); }

std::optional<BundleVersion> version(const std::string& bundle) {
    const auto info = BundleInfo::read(bundle);
    if (!info) return std::nullopt;
    return BundleVersion::make(info->stringForKey("CFBundleShortVersionString"), info->stringForKey("CFBundleVersion"));
}

std::vector<SuiteSetup::Running> runningSuite() {
    std::vector<SuiteSetup::Running> running;
    if (test()) return running;
    for (const auto& app : Processes::runningApps()) {
        if (app.terminated || !app.bundleIdentifier || !Suite::reading(*app.bundleIdentifier)) continue;
        running.push_back({app.identity.pid, *app.bundleIdentifier,
                           app.bundlePath ? std::optional(app.bundlePath->string()) : std::nullopt});
    }
    return running;
}

SuiteSetup::QuitPlan quits(const std::set<Suite::App>& chosen, std::optional<Suite::App> only) {
    return places().quits(runningSuite(), static_cast<std::int32_t>(::getpid()), chosen, only);
}

}  // namespace SuiteFolders

}  // namespace ulv::marrowick
