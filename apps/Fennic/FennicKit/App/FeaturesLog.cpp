// The feature set's sentences.
#include "FennicKit/App/FeaturesLog.h"

#include "CommonCore/Suite/Suite.h"

namespace ulv::FeaturesLog {

std::string features(const std::vector<FeatureState>& all) {
    std::string text = "features=";
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) text += ", ";
        text += all[i].logName + (all[i].enabled ? " on" : " off");
        if (all[i].suspended) text += " (standing down)";
    }
    return text;
}

std::string switched(const std::string& logName, bool on) {
    return logName + (on ? " takes up again" : " stands down: Fennic is switched off");
}

std::string keysAsked(const SuiteKeys::Entry& entry, const std::optional<std::string>& refusal) {
    return std::string(Suite::hubName) + " asked for " + entry.id + " to be " + entry.display() + ": " +
           (refusal ? "refused: " + *refusal : std::string("set"));
}

std::string recording(bool standingDown) {
    return standingDown ? "keys are being recorded: every feature's keys stand down"
                        : "keys recorded: every feature's keys are back";
}

std::string watching(const std::string& logName) { return logName + " is watching"; }

}  // namespace ulv::FeaturesLog
