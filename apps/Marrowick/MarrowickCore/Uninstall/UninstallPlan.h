// What uninstalling the suite covers: the bundles moved to the Trash, the settings domains and the
// files removed on request, the lines the confirmation lists, the quit plan and what is left.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Setup/QuitPlan.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ulv::marrowick {

struct UninstallPlan {
    // Each installed app's bundle in the suite's order, the hub left out, then the hub's own bundle.
    std::vector<std::string> apps;
    // The eight apps' settings domains in the plan's flavor, then the suite's shared domain.
    std::vector<std::string> domains;
    // Every app's content folder, every app's log file, then the folder of kept crash reports.
    std::vector<std::string> files;

    // Where this desktop keeps the suite's files, as the platform side finds them.
    struct Folders {
        std::string content;  // holds each app's folder, named by its code name
        std::string logs;     // holds each app's log file and the folder of kept crash reports
    };

    static UninstallPlan make(Suite::Flavor flavor, const std::map<Suite::App, std::string>& locations,
                              const std::string& hub, const Folders& folders);

    struct Lines {
        std::vector<std::string> always;      // under "The following apps move to the Trash:"
        std::vector<std::string> alsoRemove;  // under "Also remove their settings, content and logs:"
        friend bool operator==(const Lines&, const Lines&) = default;
    };
    Lines lines(const std::string& home, const std::function<bool(const std::string&)>& existing) const;

    // Every copy of the flavor but the hub's, the board app first.
    static SuiteSetup::QuitPlan quits(const std::vector<SuiteSetup::Running>& running, std::int32_t ownPID,
                                      Suite::Flavor flavor);
    // What is still there, with the home folder written "~"; none when nothing is.
    static std::optional<std::string> leftLine(const std::vector<std::string>& items, const std::string& home,
                                               bool settingsKept = false);

    friend bool operator==(const UninstallPlan&, const UninstallPlan&) = default;
};

}  // namespace ulv::marrowick
