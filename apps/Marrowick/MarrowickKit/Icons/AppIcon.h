// An app's icon read from its bundle on disk, and the date that tells a view whether the icon it drew
// is still the current one. Nothing is kept: each call reads the disk afresh.
#pragma once

#include "Platform/PropertyList/Date.h"

#include <QIcon>

#include <optional>
#include <string>

namespace ulv::marrowick::AppIcon {

// Which icon a view last drew.
struct Drawn {
    // The bundle whose icon was drawn; none when the app had no known bundle.
    std::optional<std::string> path;
    // The modification date of the bundle's icon file, or of the bundle itself when it names no icon
    // file that can be found; none without a path or when the date cannot be read.
    std::optional<Date> changed;

    friend bool operator==(const Drawn&, const Drawn&) = default;
};

// The bundle's icon: the file its "CFBundleIconFile" names (by its base name) in its Resources, as
// ".svg", ".png" or ".icns" (where the toolkit reads that format); the generic application icon when
// there is no bundle, no such file or one that does not load. Main thread.
QIcon image(const std::string& path);

// The `changed` of a Drawn of that path.
std::optional<Date> drawn(const std::string& path);

// The theme's icon for an application, for an app without a known bundle; never null.
QIcon generic();

// The icon file the bundle at `path` names and has; none otherwise.
std::optional<std::string> iconFile(const std::string& path);

}  // namespace ulv::marrowick::AppIcon
