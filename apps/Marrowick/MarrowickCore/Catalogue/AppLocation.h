// Which copy of an app on disk the hub starts and shows, and how a development hub finds the apps
// built beside it. The candidates and the existence test come from the platform side.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick::AppLocation {

// The places of this system a release hub never takes a copy from, as the platform side finds them.
struct Folders {
    // Mount roots of removable and loop-backed volumes (disk images and other volumes alike).
    std::vector<std::string> volumes;
    // Trash folders of the freedesktop Trash (the home trash); per-volume trashes are known by name.
    std::vector<std::string> trashes;
};

// Bundle paths the system knows for a bundle identifier, in its order.
using Known = std::function<std::vector<std::string>(const std::string& bundleID)>;
// The bundle is there and is the suite's.
using Exists = std::function<bool(const std::string& path)>;

// The copy to use, or none. A release hub prefers the apps folder, then an Applications folder, then
// any acceptable copy; a development hub prefers the app built beside it, then whatever comes first.
std::optional<std::string> find(const ManagedApp& app, Suite::Flavor flavor, const std::string& hub,
                                const Known& known, const Exists& exists, const Folders& folders);
// Where a development build of the app lies next to the hub's own build; none outside a source tree.
std::optional<std::string> beside(const ManagedApp& app, const std::string& hub);

bool isInRepository(std::string_view path);
// Inside another application bundle, as the copies the hub carries are.
bool isCarried(std::string_view path);
// Inside one of the mount roots of removable and loop-backed volumes.
bool isOnDiskImage(std::string_view path, const std::vector<std::string>& volumes);
bool isInTrash(std::string_view path, const std::vector<std::string>& trashes);
// In "Ulvastra Apps" inside a folder named "Applications".
bool isInAppsFolder(std::string_view path);
bool isInApplications(std::string_view path);

// The path's components once "." and ".." are taken out; the first is "/" for an absolute path.
std::vector<std::string> components(std::string_view path);
// True when `path` lies inside `folder` (not the folder itself), component by component.
bool liesIn(std::string_view path, std::string_view folder);

}  // namespace ulv::marrowick::AppLocation
