// The one road by which the suite's apps are installed or replaced: the older running copies quit
// in stages first, then each carried app is copied into place, one at a time, checked and registered.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Link/SuitePeer.h"
#include "CommonKit/Link/SuiteSignature.h"
#include "MarrowickCore/Setup/QuitPlan.h"
#include "MarrowickCore/Versions/BundleVersion.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulv::marrowick::SuiteInstall {

struct Outcome {
    std::vector<Suite::App> installed;  // in the order they were copied
    std::vector<std::string> problems;  // one sentence each, in the order they arose
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

struct Seams {
    // Quits the stages; the completion gets the display names of the copies still running.
    std::function<void(const SuiteSetup::QuitPlan&, std::function<void(std::vector<std::string>)>)> quit;
    std::function<std::optional<std::string>(Suite::App)> carried;
    // Where the app's copy goes.
    std::function<std::string(Suite::App)> present;
    std::function<std::optional<BundleVersion>(const std::string& bundle)> version;
    // From the carried copy to the destination; the completion, on the main thread, gets the
    // problem's description or none.
    std::function<void(const std::string& source, const std::string& destination, Suite::App,
                       std::function<void(std::optional<std::string>)>)>
        copy;
    std::function<void(const LogMessage&)> say;

    // The staged quitter, the suite's folders and `liveCopy` off the main thread.
    static Seams live();
};

inline constexpr std::string_view inProgress = "An installation or update is in progress. Try again when it finishes.";

// True from an accepted run until just before its outcome is reported.
bool isRunning();

// Main thread. `done` runs exactly once on the main thread, before `run` returns when the run is
// refused or has nothing to quit and nothing carried to copy. `progress` may be empty.
void run(const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan& quits,
         std::function<void(const std::string&)> progress, std::function<void(Outcome)> done);
void run(Seams seams, const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan& quits,
         std::function<void(const std::string&)> progress, std::function<void(Outcome)> done);

// What the live copy needs to know of the hub and the place it writes to.
struct CopyRules {
    // The copy must be sealed as this identifier by the hub's team; none copies unchecked (test folders).
    std::optional<std::string> mustBe;
    // The maker the seal must be of, and this program's own side of the check.
    std::optional<std::string> team = SuiteSignature::ownTeam();
    SuitePeer::Own own = SuitePeer::Own::live();
    // The running hub's own bundle, which no install may write into.
    std::optional<std::string> hubBundle;
    // Writes the desktop entry of the installed copy; none does not register (test folders).
    std::function<void(const std::string& bundle)> registered;
};
// Copies on the calling thread and gives the problem's description, or none. The destination must be
// free or hold a bundle of that very app, lie outside the hub's bundle, and sit on a volume that is
// neither read-only nor a disk image; otherwise nothing is touched.
std::optional<std::string> liveCopy(const std::string& source, const std::string& destination, Suite::App app,
                                    const CopyRules& rules);

}  // namespace ulv::marrowick::SuiteInstall
