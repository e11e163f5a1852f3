// The suite's apps matched against the running processes.
#include "CommonKit/Desktop/AppsThatCount.h"

#include "CommonCore/Suite/Suite.h"
#include "Platform/Processes/Processes.h"

namespace ulv::SuiteKeys {

std::set<std::string> appsThatCount() {
    std::set<std::string> running;
    for (const auto& app : Processes::runningApps())
        if (!app.terminated && app.bundleIdentifier) running.insert(*app.bundleIdentifier);
    std::set<std::string> counting;
    for (const auto& app : Suite::apps())
        if (running.count(app.bundleID)) counting.insert(app.bundleID);
    return counting;
}

}  // namespace ulv::SuiteKeys
