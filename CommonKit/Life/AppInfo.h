// How the running program describes itself: display name, code name, bundle identifier, version
// and source commit, all read from its own bundle.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulv::AppInfo {

// "SuiteAppName", else "CFBundleName", else the process name; read once, then fixed for the
// life of the process even if the bundle changes on disk.
const std::string& name();
// "SuiteCodeName", else the process name; read once.
const std::string& codeName();
// The bundle's identifier; none outside a bundle. Read again at each call.
std::optional<std::string> bundleID();
// The short version and build as one text ("dev" without a version). Read again at each call.
std::string version();
// "SourceCommit"; read again at each call.
std::optional<std::string> commit();
// The version, then a blank and the commit when there is one.
std::string versionAndCommit();

// The name of this process: its executable's file name.
const std::string& processName();

// The rules above over an information dictionary (nullptr: none), so that they can be tried
// without a bundle.
std::string nameIn(const Plist::Dictionary* info, std::string_view processName);
std::string codeNameIn(const Plist::Dictionary* info, std::string_view processName);
std::string versionIn(const Plist::Dictionary* info);
std::optional<std::string> commitIn(const Plist::Dictionary* info);
std::string joined(const std::string& version, const std::optional<std::string>& commit);

}  // namespace ulv::AppInfo
