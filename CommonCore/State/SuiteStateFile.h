// Typed access to the keys of the shared suite state: status records, requests, the hub's hiding setting.
#pragma once

#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/State/SuiteState.h"
#include "CommonCore/State/SuiteStateStore.h"

#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace ulv {

// A plain value over a store that the caller keeps alive.
struct SuiteStateFile {
    SuiteStateStore& store;

    explicit SuiteStateFile(SuiteStateStore& store) : store(store) {}

    void say(const Plist::Dictionary& status, std::string_view as);
    // Empty when the key is missing or holds anything but a dictionary.
    Plist::Dictionary said(std::string_view by) const;

    // The shortcuts an app published; empty for an app that takes commands without shortcuts, none
    // for an app that never published.
    std::optional<std::vector<SuiteKeys::Entry>> keysSaidBy(std::string_view bundleID) const;
    // The shortcuts of every suite app in catalogue order, but the one given.
    std::vector<SuiteKeys::Entry> keysExcept(std::optional<std::string_view> bundleID) const;

    std::optional<bool> hidingMinimizes() const;
    std::optional<bool> hidingMinimizes(std::string_view ofHub) const;
    void setHidingMinimizes(bool value, std::string_view asHub);

    void leave(SuiteState::Request request, std::string_view forApp);
    // The requests waiting for an app, removed once read; anything but a non-empty list of texts stays.
    std::set<SuiteState::Request> takeRequests(std::string_view forApp);
    std::set<SuiteState::Request> waitingRequests(std::string_view forApp) const;

private:
    std::optional<std::set<SuiteState::Request>> readRequests(std::string_view forApp) const;
};

}  // namespace ulv
