// Finding an installed application by its bundle identifier, as the workspace would: a bundle in one
// of the applications folders whose Info.plist carries that identifier.
#pragma once

#include <optional>
#include <string>

namespace ulv::InstalledApps {

// The bundle's path; none when no applications folder holds one.
std::optional<std::string> bundle(const std::string& identifier);

// The bundle's executable, Contents/MacOS/<CFBundleExecutable>; none when its Info.plist names none or
// names a path rather than a file.
std::optional<std::string> executable(const std::string& bundle);

}  // namespace ulv::InstalledApps
