// The hub's view of one app: what it published as its status, with what the hub knows itself, and
// the summary, attention, on and command rules every row, menu and decision reads.
#pragma once

#include "CommonCore/Desktop/MenuSnapshot.h"
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "Platform/PropertyList/Date.h"
#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulv::marrowick {

struct AppStatus {
    struct Gathered {
        std::string summary;  // what the app did
        double at = 0;        // when it wrote it, in seconds since the reference date, as the app counts
        friend bool operator==(const Gathered&, const Gathered&) = default;
    };

    enum class Quitting {
        asked,    // the hub asked the app to quit
        overdue,  // it still runs a while after being asked
    };

    // Set by the hub.
    bool isInstalled = false;
    bool isRunning = false;
    // Published by the app; each absent when the app did not publish it or published another kind.
    std::optional<bool> enabled;
    std::optional<std::string> permissions;
    std::optional<std::string> screenRecording;
    std::optional<std::int64_t> protocolVersion;  // 1 or more
    std::optional<bool> hasOwnLoginItem;
    std::optional<bool> iconHidden;
    std::optional<std::vector<SuiteKeys::Entry>> keys;
    // Set by the hub, only for a running app.
    std::optional<MenuSnapshot> menu;
    // Published by the app; an empty text is kept.
    std::optional<std::string> tour;
    std::optional<Gathered> gathered;
    // Set by the hub.
    std::optional<Date> crashedAt;
    std::optional<Quitting> quitting;

    // Reads each field on its own from an app's published status; `app` tags the shortcut entries.
    // "statusVersion" is not read.
    static AppStatus read(const std::string& app, bool isInstalled, bool isRunning, const Plist::Dictionary& said);
    // Where no status is read: these values, every other field absent.
    static AppStatus plain(bool isInstalled, bool isRunning, std::optional<bool> enabled,
                           std::optional<std::string> permissions, std::optional<std::int64_t> protocolVersion,
                           std::optional<bool> hasOwnLoginItem, std::optional<bool> iconHidden);

    bool hasCrashed() const { return !isRunning && crashedAt.has_value(); }
    // Absent `enabled` counts as on.
    bool isActive() const { return isRunning && enabled != false; }
    bool isOn() const { return isRunning && !quitting; }
    // An app that has not published a protocol version is sent no commands.
    bool understandsCommands() const { return protocolVersion && *protocolVersion > 0; }
    std::optional<std::string> missingPermission() const;

    // A moment written as a short time of day without the date, in the user's locale.
    using TimeOfDay = std::function<std::string(Date)>;
    // One line for the app's row and menu entry.
    std::string summary(const TimeOfDay& timeOfDay) const;
    std::string summary() const;
    bool needsAttention() const;

    friend bool operator==(const AppStatus&, const AppStatus&) = default;
};

// The readers of published values: a value of another kind gives none and touches nothing else.
namespace StatusValue {
// A truth value, or the whole number 0 or 1.
std::optional<bool> truth(const Plist& value);
// A text that is not empty.
std::optional<std::string> text(const Plist& value);
// A whole number of 1 or more.
std::optional<std::int64_t> count(const Plist& value);
// A dictionary with a text "summary" and a number "at".
std::optional<AppStatus::Gathered> gathered(const Plist& value);
}  // namespace StatusValue

}  // namespace ulv::marrowick
