// The running program's own bundle, when it runs from one.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulv::MainBundle {

// The program runs from a bundle when /proc/self/exe lies at <Name>.app/Contents/MacOS/<executable>.
// All is worked out once per process, on first use from any thread; outside a bundle everything is none.
// What /proc/self/exe names: the running program's executable; none when it cannot be read.
std::optional<std::string> executablePath();
std::optional<std::string> bundlePath();
// The Info.plist dictionary; nullptr outside a bundle or when Info.plist does not read as a dictionary.
const Plist::Dictionary* infoDictionary();
std::optional<std::string> identifier();
std::optional<std::string> stringForKey(std::string_view key);
std::optional<std::string> resourcePath(std::string_view name, std::string_view ext);
// A helper program shipped with this one: Contents/MacOS/<name> of the bundle, or, for a program
// that runs from no bundle (a build tree), the executable of that name beside its own. None when
// there is no such executable file, or for a name that would lead out of that folder.
std::optional<std::string> auxiliaryExecutablePath(std::string_view name);

}  // namespace ulv::MainBundle
