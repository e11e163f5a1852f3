// Hub settings over their stores.
#include "MarrowickCore/Settings/HubSettings.h"

#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonCore/Suite/Suite.h"

namespace ulv::marrowick {

HubSettings& HubSettings::ofThisApp() {
    static SuiteStatePreferences shared;
    static HubSettings settings(UserDefaultsStore::standard(), SuiteStateFile(shared),
                                Suite::bundleIdentifierOfThisProgram().value_or(Suite::hub()));
    return settings;
}

std::optional<std::vector<std::string>> HubSettings::appsOn() const { return store_.list<std::string>(appsOnKey); }

void HubSettings::setAppsOn(const std::optional<std::vector<std::string>>& ids) {
    if (!ids) {
        store_.set(std::nullopt, appsOnKey);
        return;
    }
    Plist::Array list;
    for (const auto& id : *ids) list.emplace_back(id);
    store_.set(Plist(std::move(list)), appsOnKey);
}

bool HubSettings::suiteSetUp() const { return store_.boolean(suiteSetUpKey, false); }
void HubSettings::setSuiteSetUp(bool value) { store_.set(Plist(value), suiteSetUpKey); }
bool HubSettings::iconsHidden() const { return store_.boolean(iconsHiddenKey, true); }
void HubSettings::setIconsHidden(bool value) { store_.set(Plist(value), iconsHiddenKey); }
bool HubSettings::hidingMinimizes() const { return suite_.hidingMinimizes(hub_).value_or(false); }
void HubSettings::setHidingMinimizes(bool value) { suite_.setHidingMinimizes(value, hub_); }

}  // namespace ulv::marrowick
