// Which installed apps a newer hub offers to update, the lines the update alert and rows show, and
// which running copies the update quits and starts again.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Setup/QuitPlan.h"
#include "MarrowickCore/Setup/SuiteSetup.h"
#include "MarrowickCore/Versions/BundleVersion.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick::SuiteUpdate {

struct Offer {
    Suite::App app;
    BundleVersion installed;
    BundleVersion carried;

    // "Dulmere 1.2 → 1.3", or with the builds when only they differ: "Dulmere 1.2 (40) → 1.2 (41)".
    std::string label() const;

    friend bool operator==(const Offer&, const Offer&) = default;
};

bool looksAtStart(Suite::Flavor flavor, bool misplaced, bool setupShowing, bool moverGone);
// `carried`: none for an unreadable version; `installed` as setup reads it.
std::vector<Offer> offers(const std::map<Suite::App, std::optional<BundleVersion>>& carried,
                          const std::map<Suite::App, SuiteSetup::Installed>& installed);
// The one version every offer updates to; none when they differ or one changes only its build.
std::optional<std::string> version(const std::vector<Offer>& offers);
std::optional<std::string> readyLine(const std::vector<Offer>& offers);
std::string heading(const std::string& hubVersion);
std::vector<Suite::App> toInstall(const std::vector<Offer>& offers, const std::set<Suite::App>& ticked);
// Release copies of the apps being updated that run from their installed place (or from a place
// not known); development copies and copies elsewhere keep running.
SuiteSetup::QuitPlan quits(const std::vector<SuiteSetup::Running>& running, std::int32_t ownPID,
                           const std::vector<Suite::App>& apps, const std::map<Suite::App, std::string>& installed);
bool quitsShadingApp(const SuiteSetup::QuitPlan& plan);
// `shaded`: none when the roll-up app did not answer.
std::optional<std::string> shadingLine(std::optional<std::int64_t> shaded);
std::vector<Suite::App> toRestart(const SuiteSetup::QuitPlan& plan, const std::vector<std::string>& stillRunning);
std::string updatingLine(std::int64_t count, const std::vector<std::string>& waitingFor);
std::string doneLine(std::int64_t updated, const std::optional<std::string>& to, std::int64_t notUpdated);

}  // namespace ulv::marrowick::SuiteUpdate

namespace ulv::marrowick::OutsideTheFolder {

// The path of a copy found outside the suite's apps folder, or none.
std::optional<std::string> copy(const std::string& inFolder, bool isInFolder, const std::optional<std::string>& found);

}  // namespace ulv::marrowick::OutsideTheFolder
