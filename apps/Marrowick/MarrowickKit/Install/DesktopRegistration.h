// Telling the desktop about an installed bundle: a desktop entry in the user's applications folder
// that starts the bundle's executable, so that launchers (and the workspace's search for copies)
// find it; and taking such entries away again, with the autostart entries that start a bundle.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ulv::marrowick::DesktopRegistration {

// The entry's text for a bundle: its display name, also as the window class its program's windows
// carry, its executable and, when the bundle has one, its icon.
std::string entryText(const std::string& name, const std::string& executable, const std::optional<std::string>& icon);
// <user's applications folder>/<bundle id>.desktop; none for an identifier that is no single file name.
std::optional<std::string> entryFile(const std::string& bundleID);
// Writes the bundle's entry, replacing an earlier one; none on success, else why not.
std::optional<std::string> registerBundle(const std::string& bundle);
// Removes the entries of the user's applications and autostart folders whose program lies inside
// one of the bundles; gives the files removed. Entries of other programs are never touched.
std::vector<std::string> unregisterInside(const std::vector<std::string>& bundles);

}  // namespace ulv::marrowick::DesktopRegistration
