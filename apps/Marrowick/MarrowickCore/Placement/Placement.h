// Whether the running hub lies in the wrong place and why, which Applications folder to offer, and
// how to word a newer copy already in Applications.
#pragma once

#include "MarrowickCore/Versions/BundleVersion.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick::Placement {

// Where the running hub lies, as the platform side finds it.
struct Facts {
    std::string path;  // the hub's bundle
    std::string home;
    bool isReadOnlyVolume = false;
    bool isDiskImage = false;  // the bundle's volume is a mounted disk image
    bool isSetUp = true;       // the hub setting "suiteSetUp"
    std::string downloads;     // the user's download folder
    // Mount roots of removable and loop-backed volumes: the same list the release hub's app finder
    // takes, so that a hub never sets up where it cannot find what it installed.
    std::vector<std::string> volumes;

    friend bool operator==(const Facts&, const Facts&) = default;
};

// The case names are the words of the move offer's log line.
enum class Reason { translocated, diskImage, readOnly, removableVolume, downloads, notYetInApplications };

std::string_view rawValue(Reason reason);
// The hub may stay where it is for a while.
bool canStay(Reason reason);

// None when the hub is in a good place.
std::optional<Reason> reason(const Facts& facts);
bool isInApplications(const Facts& facts);
bool setsUpHere(std::optional<Reason> reason);
// Moving would put a newer installed copy back by an older one.
bool wouldPutBack(const std::optional<BundleVersion>& own, const std::optional<BundleVersion>& installed);
std::string newerInstalledLine(const BundleVersion& installed, const std::optional<BundleVersion>& own);
std::string applicationsFolder(bool systemWritable, const std::string& home);

// `folder` joined to `name` as one path component: a trailing "/" of the folder does not double.
std::string joined(std::string_view folder, std::string_view name);

}  // namespace ulv::marrowick::Placement

namespace ulv::marrowick::HubReplaced {

// The bundle on disk differs from the running hub.
bool isReplaced(const std::optional<BundleVersion>& running, const std::optional<BundleVersion>& onDisk);
// "Ulvastra was updated. Reopen it to finish."
const std::string& line();

}  // namespace ulv::marrowick::HubReplaced
