// Uninstalling the whole suite: after the user confirms, the suite's apps quit in stages, their
// bundles (and, when asked, their settings, content and logs) go to the Trash, the emptied apps folder
// and the hub's login item go, and the hub moves itself to the Trash and quits.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Setup/QuitPlan.h"
#include "MarrowickCore/Uninstall/UninstallPlan.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ulv::marrowick::UninstallSuite {

struct Effects {
    std::function<std::vector<SuiteSetup::Running>()> running;
    std::int32_t ownPID = 0;
    Suite::Flavor flavor = Suite::Flavor::release;
    std::string hubPath;
    // Written "~" in what the user reads.
    std::string home;
    std::optional<std::string> ownDomain;
    std::function<void(const SuiteSetup::QuitPlan&, std::function<void(std::vector<std::string>)>)> quit;
    // Removes the domain for good: nothing in this process writes it again.
    std::function<void(const std::string& domain)> removeSettings;
    std::function<bool(const std::string& path)> exists;
    std::function<std::optional<std::string>()> ownLog;
    std::function<void()> stopLogging;
    // To the Trash; the completion, on the main thread, gets a problem text or none.
    std::function<void(const std::vector<std::string>&, std::function<void(std::optional<std::string>)>)> recycle;
    std::function<std::optional<std::vector<std::string>>(const std::string& folder)> contents;
    // Takes away the desktop entries and autostart entries that start a program inside these bundles.
    std::function<void(const std::vector<std::string>& bundles)> unregister;
    std::function<std::optional<std::string>()> turnLoginItemOff;
    std::function<void()> quitHub;
    std::function<void(const std::string& title, const std::string& text)> tell;
    std::function<void(const LogMessage&)> say;

    static Effects live();
};

// "Uninstall Ulvastra…".
const std::string& title();

// Where the suite keeps its content and logs on this desktop.
UninstallPlan::Folders folders();
// The plan with every target that does not lie strictly inside its base folder, named by its app,
// left out: a base folder itself, a relative path or an empty one is never trashed.
UninstallPlan safe(UninstallPlan plan, const UninstallPlan::Folders& folders);

// Main thread. Quits, removes and finally quits the hub; `extras` adds settings, content and logs.
void run(Effects effects, const UninstallPlan& plan, bool extras);

// Shows the confirmation and, on "Uninstall", runs with the live effects. Nothing for a hub that runs
// from no bundle.
void confirmAndRun(const std::map<Suite::App, std::string>& locations);

}  // namespace ulv::marrowick::UninstallSuite
