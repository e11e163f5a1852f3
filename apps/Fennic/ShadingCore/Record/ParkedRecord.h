// One rolled-up or waited-for window as the record of rolled-up windows keeps it, and its JSON.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace ulv {

// Positions and sizes are in points, top-left coordinates; times are seconds since 1970.
struct ParkedRecord {
    std::int32_t pid = 0;                  // the window's app when the window was rolled up
    std::optional<std::uint32_t> windowID; // the window server's number
    std::optional<double> appLaunchTime;   // tells the same run of the app from a later one with its pid
    double parkedX = 0;
    double parkedY = 0;
    double width = 0;
    double height = 0;
    double restoreX = 0;  // the strip's top-left corner: where the window goes back to
    double restoreY = 0;
    // The window's program, under the key older records gave a bundle identifier: a suite app's
    // bundle identifier still, an ordinary program's desktop entry or executable in AppIdentity's
    // stored form.
    std::optional<std::string> bundleID;
    std::optional<double> lostSince;  // only for windows waited for
    bool inDock = false;              // rolled up by minimizing it rather than parking it

    // The record of a window rolled up now. It always carries its app's launch time, which is
    // always known here, so that a later program given the same pid never passes for its app.
    static ParkedRecord ofShaded(std::int32_t pid, std::optional<std::uint32_t> windowID, double appLaunchTime,
                                 Point parkedAt, Size size, Point restoreAt, std::optional<std::string> bundleID,
                                 bool inDock);

    Point parkedAt() const { return Point{parkedX, parkedY}; }
    Size size() const { return Size{width, height}; }
    Point restoreAt() const { return Point{restoreX, restoreY}; }

    friend bool operator==(const ParkedRecord&, const ParkedRecord&) = default;
};

// The record's object, keys in field order: only what has a value, and "inDock" only when true;
// "null" is never written. Throws std::invalid_argument, before building anything, when a number
// is not finite, which JSON cannot hold.
nlohmann::ordered_json toJson(const ParkedRecord& record);

// Throws, for the saved list to count the element as unreadable, when the element is not an
// object, a required key is missing or null, a value has the wrong type, or an integer is
// fractional or out of its range. A null optional key counts as absent; other keys are ignored.
void from_json(const nlohmann::json& json, ParkedRecord& record);

}  // namespace ulv
