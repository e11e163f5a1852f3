// The uninstall plan.
#include "MarrowickCore/Uninstall/UninstallPlan.h"

#include "CommonCore/State/SuiteState.h"
#include "MarrowickCore/Placement/Placement.h"
#include "CommonCore/Desktop/PlaceNames.h"

namespace ulv::marrowick {

namespace {

// A path below the home folder with "~" for it; the home folder itself stays whole.
std::string shortened(const std::string& path, const std::string& home) {
    const std::string head = home + "/";
    if (path.starts_with(head)) return "~/" + path.substr(head.size());
    return path;
}

// As the platform abbreviates: the home folder itself is "~" too.
std::string abbreviated(const std::string& path, const std::string& home) {
    std::string bare = home;
    while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
    if (!bare.empty() && bare != "/" && path == bare) return "~";
    return shortened(path, bare);
}

}  // namespace

UninstallPlan UninstallPlan::make(Suite::Flavor flavor, const std::map<Suite::App, std::string>& locations,
                                  const std::string& hub, const Folders& folders) {
    UninstallPlan plan;
    for (Suite::App app : Suite::allCases) {
        if (app == Suite::App::hub) continue;
        if (const auto found = locations.find(app); found != locations.end()) plan.apps.push_back(found->second);
    }
    plan.apps.push_back(hub);

    for (Suite::App app : Suite::allCases) plan.domains.push_back(Suite::identifier(app, flavor));
    plan.domains.push_back(SuiteState::domain(flavor));

    for (Suite::App app : Suite::allCases) plan.files.push_back(Placement::joined(folders.content, Suite::rawValue(app)));
    for (Suite::App app : Suite::allCases)
        plan.files.push_back(Placement::joined(folders.logs, Suite::logFile(Suite::rawValue(app))));
    // The hub's folder among the logs holds every app's kept crash reports.
    plan.files.push_back(Placement::joined(folders.logs, Suite::rawValue(Suite::App::hub)));
    return plan;
}

UninstallPlan::Lines UninstallPlan::lines(const std::string& home,
                                          const std::function<bool(const std::string&)>& existing) const {
    Lines out;
    for (const auto& path : apps) out.always.push_back(shortened(path, home));
    for (const auto& domain : domains) out.alsoRemove.push_back("Settings: " + domain);
    for (const auto& path : files)
        if (existing(path)) out.alsoRemove.push_back(shortened(path, home));
    return out;
}

SuiteSetup::QuitPlan UninstallPlan::quits(const std::vector<SuiteSetup::Running>& running, std::int32_t ownPID,
                                          Suite::Flavor flavor) {
    using namespace SuiteSetup;
    std::vector<Quit> taken;
    for (const auto& each : running) {
        if (each.pid == ownPID) continue;
        const auto read = Suite::reading(each.bundleID);
        if (!read || read->flavor != flavor || read->app == Suite::App::hub) continue;
        taken.push_back({each, read->app, flavor == Suite::Flavor::release ? Kind::release : Kind::development,
                         Way::quitRestoring});
    }
    return staged(taken);
}

std::optional<std::string> UninstallPlan::leftLine(const std::vector<std::string>& items, const std::string& home,
                                                   bool settingsKept) {
    if (items.empty()) return std::nullopt;
    std::string listed;
    for (const auto& item : items) listed += (listed.empty() ? "" : "\n") + abbreviated(item, home);
    const std::string where(PlaceNames::yourComputer);
    const std::string by(PlaceNames::fileManager);
    std::string line = listed.find('\n') != std::string::npos
                           ? "These items are still on " + where + ":\n" + listed + "\nUse " + by +
                                 " to move them to the Trash."
                           : "This item is still on " + where + ":\n" + listed + "\nUse " + by +
                                 " to move it to the Trash.";
    if (settingsKept) line += " The suite kept the settings for the apps it manages and removed its own settings.";
    return line;
}

}  // namespace ulv::marrowick
