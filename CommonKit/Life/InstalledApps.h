// Finding an installed application by its bundle identifier, as the workspace would: a bundle in one
// of the applications folders whose Info.plist carries that identifier.
#pragma once

#include "CommonKit/Link/SuitePeer.h"

#include <optional>
#include <string>

namespace ulv::InstalledApps {

// The bundle's path: of the bundles in the applications folders whose Info.plist carries the
// identifier and that are taken as the suite's app of it (SuiteSignature::isSuites), the one of the
// highest version, the first by path among equals; none when no folder holds one. Main thread only.
std::optional<std::string> bundle(const std::string& identifier, const SuitePeer::Own& own = SuitePeer::Own::live());

// Whether the applications folders hold a bundle whose Info.plist carries the identifier, as the
// workspace knows an application: its seal is not read, so that a menu or a window can ask while it
// is drawn; opening the bundle checks it.
bool isKnown(const std::string& identifier);

// The bundle's executable, Contents/MacOS/<CFBundleExecutable>; none when its Info.plist names none or
// names a path rather than a file.
std::optional<std::string> executable(const std::string& bundle);

}  // namespace ulv::InstalledApps
