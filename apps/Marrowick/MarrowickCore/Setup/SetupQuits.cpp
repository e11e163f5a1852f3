// The quit plan before installing.
#include "MarrowickCore/Setup/SuiteSetup.h"

namespace ulv::marrowick::SuiteSetup {

namespace {

bool takes(const Running& copy, Suite::App app, bool chosenToCopy, const std::map<Suite::App, std::string>& installed) {
    if (!copy.path) return chosenToCopy;
    const auto found = installed.find(app);
    if (found == installed.end() || found->second.empty()) return true;
    if (*copy.path == found->second) return chosenToCopy;
    return true;
}

}  // namespace

QuitPlan quits(const std::vector<Running>& running, std::int32_t ownPID,
               const std::map<Suite::App, std::string>& installed, const std::map<Suite::App, Choice>& choices,
               const std::set<Suite::App>& chosen, std::optional<Suite::App> only) {
    std::vector<Quit> taken;
    for (const auto& each : running) {
        if (each.pid == ownPID) continue;
        const auto copy = each.copy();
        if (!copy) continue;
        if (only && copy->app != *only) continue;
        const bool isHub = copy->app == Suite::App::hub;
        if (!isHub && copy->kind == Kind::release) {
            const auto choice = choices.find(copy->app);
            const bool chosenToCopy =
                chosen.contains(copy->app) && choice != choices.end() && choice->second.copies();
            if (!takes(each, copy->app, chosenToCopy, installed)) continue;
        }
        taken.push_back({each, copy->app, copy->kind, isHub ? Way::politeQuit : Way::quitRestoring});
    }
    return staged(taken);
}

}  // namespace ulv::marrowick::SuiteSetup
