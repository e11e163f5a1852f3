// Managed apps: made from a suite app, and where their builds lie.
#include "MarrowickCore/Catalogue/ManagedApp.h"

#include "CommonCore/Text/HashMix.h"

namespace ulv::marrowick {

ManagedApp ManagedApp::of(Suite::App app, std::string summary, std::optional<Stage> stage, bool hasKeys,
                          Suite::Flavor flavor) {
    return ManagedApp{std::string(Suite::name(app)), Suite::identifier(app, flavor), std::string(Suite::rawValue(app)),
                      std::move(summary), stage, hasKeys};
}

std::string ManagedApp::relativeBundlePath() const { return folder + "/build/" + name + ".app"; }

std::string ManagedApp::buildHint() const {
    return "It is built from " + std::string(Suite::hubName) + "'s source by apps/" + folder + "/build.sh.";
}

}  // namespace ulv::marrowick

std::size_t std::hash<ulv::marrowick::ManagedApp>::operator()(const ulv::marrowick::ManagedApp& app) const noexcept {
    std::size_t seed = std::hash<std::string>{}(app.name);
    ulv::hashMix(seed, app.bundleID);
    ulv::hashMix(seed, app.folder);
    ulv::hashMix(seed, app.summary);
    ulv::hashMix(seed, app.stage ? static_cast<int>(*app.stage) + 1 : 0);
    ulv::hashMix(seed, app.hasKeys);
    return seed;
}
