// The hub's own settings and its shared hiding setting, read from and written to their stores on
// every use, never cached.
#pragma once

#include "CommonCore/State/SettingsStore.h"
#include "CommonCore/State/SuiteStateFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick {

// Shared by reference; the stores outlive it.
class HubSettings {
public:
    static constexpr std::string_view appsOnKey = "appsOn";
    static constexpr std::string_view suiteSetUpKey = "suiteSetUp";
    static constexpr std::string_view iconsHiddenKey = "iconsHidden";

    // `hub` names the flavor whose shared domain holds the hiding setting.
    HubSettings(SettingsStore& store, SuiteStateFile suite, std::string hub)
        : store_(store), suite_(suite), hub_(std::move(hub)) {}
    HubSettings(const HubSettings&) = delete;
    HubSettings& operator=(const HubSettings&) = delete;

    // The running hub's: its own user defaults, the platform's shared preferences, and its bundle
    // identifier (the suite's hub identifier when it has none).
    static HubSettings& ofThisApp();

    // Absent differs from an empty list: absent was never saved.
    std::optional<std::vector<std::string>> appsOn() const;
    // Absent removes the key.
    void setAppsOn(const std::optional<std::vector<std::string>>& ids);
    bool suiteSetUp() const;  // false when unset
    void setSuiteSetUp(bool value);
    bool iconsHidden() const;  // true when unset
    void setIconsHidden(bool value);
    bool hidingMinimizes() const;  // false when unset
    void setHidingMinimizes(bool value);

    const std::string& hub() const { return hub_; }

private:
    SettingsStore& store_;
    SuiteStateFile suite_;
    std::string hub_;
};

}  // namespace ulv::marrowick
