// Update offers and their texts.
#include "MarrowickCore/Update/SuiteUpdate.h"

#include <algorithm>

namespace ulv::marrowick::SuiteUpdate {

namespace {

std::string nameOf(Suite::App app) { return std::string(Suite::name(app)); }

}  // namespace

std::string Offer::label() const {
    const bool buildsOnly = installed.samePartsAs(carried);
    return nameOf(app) + " " + (buildsOnly ? installed.text : installed.partsText()) + " \u2192 " +
           (buildsOnly ? carried.text : carried.partsText());
}

bool looksAtStart(Suite::Flavor flavor, bool misplaced, bool setupShowing, bool moverGone) {
    return flavor == Suite::Flavor::release && moverGone && !misplaced && !setupShowing;
}

std::vector<Offer> offers(const std::map<Suite::App, std::optional<BundleVersion>>& carried,
                          const std::map<Suite::App, SuiteSetup::Installed>& installed) {
    std::vector<Offer> out;
    for (Suite::App app : Suite::allCases) {
        if (app == Suite::App::hub) continue;
        const auto carriedCopy = carried.find(app);
        const auto installedCopy = installed.find(app);
        if (carriedCopy == carried.end() || !carriedCopy->second) continue;
        if (installedCopy == installed.end() || !installedCopy->second || !*installedCopy->second) continue;
        const BundleVersion& have = **installedCopy->second;
        if (have < *carriedCopy->second) out.push_back({app, have, *carriedCopy->second});
    }
    return out;
}

std::optional<std::string> version(const std::vector<Offer>& offers) {
    if (offers.empty()) return std::nullopt;
    const auto& to = offers.front().carried;
    for (const auto& offer : offers)
        if (!offer.carried.samePartsAs(to) || offer.installed.samePartsAs(offer.carried)) return std::nullopt;
    return to.partsText();
}

std::optional<std::string> readyLine(const std::vector<Offer>& offers) {
    if (offers.empty()) return std::nullopt;
    const auto to = version(offers);
    const std::string count = std::to_string(offers.size());
    if (to)
        return (offers.size() == 1 ? nameOf(offers.front().app) : count + " apps") + " can be updated to " + *to + ".";
    if (offers.size() == 1) return "An update is available for " + nameOf(offers.front().app) + ".";
    return count + " apps can be updated.";
}

std::string heading(const std::string& hubVersion) {
    return std::string(Suite::hubName) + " " + hubVersion + " includes newer versions of these apps.";
}

std::vector<Suite::App> toInstall(const std::vector<Offer>& offers, const std::set<Suite::App>& ticked) {
    std::vector<Suite::App> out;
    for (const auto& offer : offers)
        if (ticked.contains(offer.app)) out.push_back(offer.app);
    return out;
}

SuiteSetup::QuitPlan quits(const std::vector<SuiteSetup::Running>& running, std::int32_t ownPID,
                           const std::vector<Suite::App>& apps, const std::map<Suite::App, std::string>& installed) {
    using namespace SuiteSetup;
    std::vector<Quit> taken;
    for (const auto& each : running) {
        if (each.pid == ownPID) continue;
        const auto copy = each.copy();
        if (!copy || copy->kind != Kind::release || copy->app == Suite::App::hub) continue;
        if (std::find(apps.begin(), apps.end(), copy->app) == apps.end()) continue;
        if (each.path) {
            const auto place = installed.find(copy->app);
            if (place == installed.end() || *each.path != place->second) continue;
        }
        taken.push_back({each, copy->app, Kind::release, Way::quitRestoring});
    }
    return staged(taken);
}

bool quitsShadingApp(const SuiteSetup::QuitPlan& plan) {
    return std::any_of(plan.begin(), plan.end(), [](const auto& stage) {
        return std::any_of(stage.begin(), stage.end(),
                           [](const SuiteSetup::Quit& quit) { return quit.app == Suite::App::fennic; });
    });
}

std::optional<std::string> shadingLine(std::optional<std::int64_t> shaded) {
    const std::string name = nameOf(Suite::App::fennic);
    if (!shaded) return name + " will restore any rolled-up windows.";
    if (*shaded <= 0) return std::nullopt;
    if (*shaded == 1) return name + " will restore 1 rolled-up window.";
    return name + " will restore " + std::to_string(*shaded) + " rolled-up windows.";
}

std::vector<Suite::App> toRestart(const SuiteSetup::QuitPlan& plan, const std::vector<std::string>& stillRunning) {
    std::set<Suite::App> quit;
    for (const auto& stage : plan)
        for (const auto& each : stage) quit.insert(each.app);
    std::vector<Suite::App> out;
    for (Suite::App app : Suite::allCases) {
        if (!quit.contains(app)) continue;
        if (std::find(stillRunning.begin(), stillRunning.end(), Suite::name(app)) != stillRunning.end()) continue;
        out.push_back(app);
    }
    return out;
}

std::string updatingLine(std::int64_t count, const std::vector<std::string>& waitingFor) {
    if (!waitingFor.empty()) return "Waiting for " + SuiteSetup::list(waitingFor) + " to quit before updating\u2026";
    if (count == 1) return "Updating 1 app\u2026";
    return "Updating " + std::to_string(count) + " apps\u2026";
}

std::string doneLine(std::int64_t updated, const std::optional<std::string>& to, std::int64_t notUpdated) {
    std::string main = updated == 1 ? std::string("Updated 1 app") : "Updated " + std::to_string(updated) + " apps";
    if (to) main += " to " + *to;
    main += ".";
    if (notUpdated < 1) return main;
    const std::string failure = "Couldn't update " + std::to_string(notUpdated) + ".";
    if (updated != 0) return main + " " + failure;
    return "No apps updated. " + failure;
}

}  // namespace ulv::marrowick::SuiteUpdate

namespace ulv::marrowick::OutsideTheFolder {

std::optional<std::string> copy(const std::string& inFolder, bool isInFolder, const std::optional<std::string>& found) {
    if (isInFolder || !found || *found == inFolder) return std::nullopt;
    return found;
}

}  // namespace ulv::marrowick::OutsideTheFolder
