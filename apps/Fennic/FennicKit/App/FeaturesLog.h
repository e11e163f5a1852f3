// The lines the app's feature set writes under the part "App": the launch line's list of features,
// switching the app on and off, the hub's key changes and the suite's key recordings.
#pragma once

#include "CommonCore/Keys/SuiteKeysEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace ulv::FeaturesLog {

struct FeatureState {
    std::string logName;
    bool enabled = true;
    bool suspended = false;
};

// "features=" and each feature's name, "on" or "off", and " (standing down)" while suspended,
// joined by ", ": for example "features=Shading on".
std::string features(const std::vector<FeatureState>& all);
// "<name> takes up again" or "<name> stands down: Fennic is switched off".
std::string switched(const std::string& logName, bool on);
// "Ulvastra asked for <id> to be <keys>: set", or ": refused: <why>".
std::string keysAsked(const SuiteKeys::Entry& entry, const std::optional<std::string>& refusal);
// While another app records keys, and once it stops.
std::string recording(bool standingDown);
// "<name> is watching".
std::string watching(const std::string& logName);

}  // namespace ulv::FeaturesLog
