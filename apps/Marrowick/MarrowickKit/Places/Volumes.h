// Which volume a path lies on and whether that volume is a disk image or read-only, from the mount
// table the kernel gives this process (/proc/self/mountinfo) and from statvfs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick::Volumes {

struct Mount {
    unsigned major = 0;
    unsigned minor = 0;
    std::string mountPoint;  // unescaped
    std::string fsType;
    std::string source;      // unescaped; what was mounted
    friend bool operator==(const Mount&, const Mount&) = default;
};

// The major number of loop devices.
inline constexpr unsigned loopMajor = 7;

// Every well-formed line of a mountinfo text, in its order; lines that do not read are skipped.
std::vector<Mount> readMountInfo(std::string_view text);
// The mount a canonical absolute path lies on: the last mounted of those with the longest mount point
// that holds it (a later mount over the same point hides the earlier one).
std::optional<Mount> mountOf(const std::string& path, const std::vector<Mount>& mounts);
// Mounted from a loop device, or from an image file (`isFile` tells whether a source path is a
// regular file, as a FUSE image mount names its file).
bool isDiskImage(const Mount& mount, const std::function<bool(const std::string&)>& isFile);

// The same on this machine: the path is made canonical (its nearest existing folder when it does not
// exist yet); none when the mount table cannot be read.
std::optional<Mount> mountOf(const std::string& path);
bool isDiskImage(const std::string& path);
bool isReadOnly(const std::string& path);

}  // namespace ulv::marrowick::Volumes
