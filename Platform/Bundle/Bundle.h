// The shape of a folder bundle: <Name>.app/Contents/{Info.plist, MacOS/<executable>, Resources/}.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulv::Bundle {

// The bundle folder (the path up to and including "<Name>.app") of an executable lying at
// <Name>.app/Contents/MacOS/<executable>; none for an executable of any other shape. The innermost
// bundle counts, so a tool app carried inside the hub's bundle is its own bundle.
std::optional<std::string> bundleRootOf(std::string_view executablePath);

// <bundle>/Contents/Info.plist
std::string infoPlistPath(std::string_view bundlePath);

// <bundle>/Contents/Resources/<name>.<ext> (just <name> when ext is empty) when it exists; none otherwise,
// and none for a name or ending that would lead out of the Resources folder.
std::optional<std::string> resourcePathIn(std::string_view bundlePath, std::string_view name, std::string_view ext);

}  // namespace ulv::Bundle
