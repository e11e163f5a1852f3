// The apps the user has on, which the hub keeps across its own restarts.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick {

struct AppsOn {
    // Bundle identifiers; ordered, which is also the order "appsOn" is saved in.
    std::set<std::string> ids;

    // The saved identifiers (an absent list counts as empty) joined with every running one: an app
    // that runs when the hub starts is on, whatever was saved.
    static AppsOn make(const std::optional<std::vector<std::string>>& saved, const std::set<std::string>& running);

    void started(const std::string& bundleID) { ids.insert(bundleID); }
    void quit(const std::string& bundleID) { ids.erase(bundleID); }
    // The apps that are on but not running.
    std::set<std::string> toLaunch(const std::set<std::string>& running) const;
    // The saved form: the identifiers in ascending text order.
    std::vector<std::string> saved() const { return {ids.begin(), ids.end()}; }

    friend bool operator==(const AppsOn&, const AppsOn&) = default;
};

}  // namespace ulv::marrowick
