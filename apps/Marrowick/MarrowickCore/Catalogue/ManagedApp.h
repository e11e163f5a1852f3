// A suite app as the hub manages it, passed by value wherever the hub speaks of one app.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Catalogue/Stage.h"

#include <cstddef>
#include <optional>
#include <string>

namespace ulv::marrowick {

struct ManagedApp {
    std::string name;      // display name
    std::string bundleID;  // in the flavor the suite runs in
    std::string folder;    // the app's folder in the source tree, below "apps"
    std::string summary;
    std::optional<Stage> stage;
    bool hasKeys = true;  // listed in the keyboard-shortcuts window

    // The app's display name, its bundle identifier in `flavor` and its folder.
    static ManagedApp of(Suite::App app, std::string summary, std::optional<Stage> stage, bool hasKeys = true,
                         Suite::Flavor flavor = Suite::flavor());

    // Where the app's build script leaves it, relative to "apps": Fennic/build/Dulmere.app.
    std::string relativeBundlePath() const;
    // "It is built from Ulvastra's source by apps/<folder>/build.sh."
    std::string buildHint() const;

    friend bool operator==(const ManagedApp&, const ManagedApp&) = default;
};

}  // namespace ulv::marrowick

template <>
struct std::hash<ulv::marrowick::ManagedApp> {
    std::size_t operator()(const ulv::marrowick::ManagedApp& app) const noexcept;
};
