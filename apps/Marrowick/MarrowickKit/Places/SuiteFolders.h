// Where the suite's apps live: the apps folder beside the running hub, the copies the hub carries,
// the copy that counts as present, bundle versions, the install choices and the copies to quit.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Setup/SuiteSetup.h"
#include "MarrowickCore/Versions/BundleVersion.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick {

// The answers over given places, so that a test can build one over folders of its own. An empty
// `applications` means the hub runs from no bundle: nothing is installed, carried or present then.
struct SuitePlaces {
    std::string applications;
    std::string carriedFolder;
    bool carries = false;
    std::function<std::optional<std::string>(Suite::App)> found;

    std::string appsFolder() const;
    // "<apps folder>/<display name>.app"; empty without an applications folder.
    std::string installed(Suite::App app) const;
    std::optional<std::string> carried(Suite::App app) const;
    // A copy outside the apps folder that stands in for a missing one there.
    std::optional<std::string> outside(Suite::App app) const;
    std::string present(Suite::App app) const;
    SuiteSetup::Installed installedVersion(Suite::App app) const;
    std::map<Suite::App, SuiteSetup::Choice> choices() const;
    SuiteSetup::QuitPlan quits(const std::vector<SuiteSetup::Running>& running, std::int32_t ownPID,
                               const std::set<Suite::App>& chosen, std::optional<Suite::App> only) const;
};

namespace SuiteFolders {

// "Ulvastra Apps".
const std::string& folderName();
// The test applications and carried folders: only with the test hooks on and both variables set.
struct Test {
    std::string applications;
    std::string carried;
};
const std::optional<Test>& test();
// The running hub's bundle, read once from /proc/self/exe and only when that has a bundle's shape.
const std::optional<std::string>& ownBundle();

// The app names a test build's managed apps treat as missing ("HUB_TEST_MISSING", split at every
// comma, empty pieces dropped) and the bundle of the catalogue's test app ("HUB_TEST_NUBRELL"): only
// with the test hooks on, read once.
const std::set<std::string>& testMissing();
const std::optional<std::string>& testNubrell();
std::set<std::string> namesIn(std::string_view commaSeparated);

// Set once by the managed apps: where they found an app. Main thread.
void setFound(std::function<std::optional<std::string>(Suite::App)> found);

SuitePlaces places();
std::string appsFolder();
std::string installed(Suite::App app);
std::optional<std::string> carried(Suite::App app);
std::string present(Suite::App app);
std::optional<std::string> outside(Suite::App app);
SuiteSetup::Installed installedVersion(Suite::App app);
std::map<Suite::App, SuiteSetup::Choice> choices();

bool looksOnlyInItsFolders();
bool setsUpTheSuite();
// Installs register each copy with the desktop and check its signature.
bool tellsTheDesktop();
bool checksSignatures();

// From "Contents/Info.plist": none when the file is missing, unreadable or has no short version.
std::optional<BundleVersion> version(const std::string& bundle);
// Every running copy of a suite app of any flavor, this hub included; empty under test folders.
std::vector<SuiteSetup::Running> runningSuite();
SuiteSetup::QuitPlan quits(const std::set<Suite::App>& chosen, std::optional<Suite::App> only);

}  // namespace SuiteFolders

}  // namespace ulv::marrowick
