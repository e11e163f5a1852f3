// The hub window's rows.
#include "MarrowickCore/Rows/HubRow.h"

#include "CommonCore/Desktop/PlaceNames.h"

#include <algorithm>

namespace ulv::marrowick {

std::string_view title(HubRow::Install install) {
    return install == HubRow::Install::installing ? "Installing\u2026" : "Install";
}

HubRow HubRow::make(const AppStatus& status, const std::string& name, const std::string& buildHint,
                    std::optional<Suite::App> suiteApp, bool carried, bool installsHere, bool installing,
                    const std::optional<UpdateShown>& update, const std::set<Suite::App>& updatable) {
    HubRow row;
    row.text = status.hasCrashed() ? std::string("Quit unexpectedly") : status.summary();

    if (suiteApp) {
        if (update && update->kind == UpdateShown::Kind::updating && update->apps.contains(*suiteApp)) {
            const auto& waiting = update->waitingFor;
            row.text = std::find(waiting.begin(), waiting.end(), *suiteApp) != waiting.end() ? "Waiting to quit\u2026"
                                                                                             : "Updating\u2026";
        } else {
            row.showsUpdate = updatable.contains(*suiteApp);
        }
    }

    Install state = Install::hidden;
    if (!status.isInstalled) {
        if (carried && installsHere)
            state = Install::offered;
        else if (carried)
            row.hint = "Move " + std::string(Suite::hubName) + " to Applications to install " + name + ".";
        else
            row.hint = name + " is not on " + std::string(PlaceNames::thisComputer) + ". " + buildHint;
    }
    row.installSaysWhere = state == Install::offered;
    row.install = installing ? Install::installing : state;

    row.needsAttention = status.needsAttention();
    row.dot = row.needsAttention ? Dot::attention : status.isActive() ? Dot::active : Dot::off;
    row.isOn = status.isOn();
    row.canBeSwitched = status.isInstalled && status.quitting != AppStatus::Quitting::asked;
    row.hasSettings = status.isInstalled;
    row.showsCrash = status.hasCrashed();
    row.isFaint = !status.isInstalled;
    row.nameHint = status.isInstalled ? std::optional<std::string>(name + " Settings") : row.hint;
    return row;
}

HubRow::Updates HubRow::updates(const std::optional<UpdateShown>& update, const std::vector<SuiteUpdate::Offer>& offers) {
    if (!update) return {SuiteUpdate::readyLine(offers), true};
    if (update->kind == UpdateShown::Kind::done) return {update->text, false};
    std::vector<std::string> names;
    for (Suite::App app : update->waitingFor) names.emplace_back(Suite::name(app));
    return {SuiteUpdate::updatingLine(static_cast<std::int64_t>(update->apps.size()), names), false};
}

}  // namespace ulv::marrowick
