// The suite apps the hub manages: what it says of each, and the managed app it passes around.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Setup/Need.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick::Catalogue {

struct Entry {
    std::string summary;  // one line
    std::string about;    // two or three sentences
    std::optional<Stage> stage;
    std::set<SuiteSetup::Need::Kind> permissions;
    bool hasTour = false;
    bool hasKeys = false;

    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Managed {
    Suite::App app;
    Entry entry;
};

// None for the hub, which is never in the catalogue.
std::optional<Entry> entry(Suite::App app);
// Every suite app with an entry, in the order of the suite's apps.
const std::vector<Managed>& managed();
// One managed app per entry, in the same order, with identifiers in the suite's flavor; made once.
const std::vector<ManagedApp>& apps();
// The same, with identifiers in the given flavor.
std::vector<ManagedApp> apps(Suite::Flavor flavor);
// The managed app of `app` in `catalogue`, told by its identifier; none when it is not there.
const ManagedApp* find(const std::vector<ManagedApp>& catalogue, Suite::App app);
// The apps with a tour, less the board app, whose tour the hub plays apart.
std::vector<Suite::App> toursToTry();
// The live tests' stand-in with keys; never among `apps()`.
const ManagedApp& nubrell();

}  // namespace ulv::marrowick::Catalogue
