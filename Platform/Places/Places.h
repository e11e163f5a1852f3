// Where the suite keeps its files: every folder the programs use, worked out from HOME and the XDG variables.
#pragma once

#include "Platform/Places/Environment.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::Places {

// The suite's folder inside each XDG base folder.
inline constexpr std::string_view suiteFolderName = "Ulvastra";

// HOME when it is absolute, else the user database's home folder, else "/".
std::string homeFolder(const Environment& env = Environment::live());

// The XDG base folders. A variable that is unset, empty or relative is ignored, as the XDG rules say,
// and the default under the home folder is used instead.
std::string stateHome(const Environment& env = Environment::live());   // ~/.local/state
std::string dataHome(const Environment& env = Environment::live());    // ~/.local/share
std::string configHome(const Environment& env = Environment::live());  // ~/.config
// XDG_RUNTIME_DIR when it is absolute; it has no default.
std::optional<std::string> runtimeFolder(const Environment& env = Environment::live());
// XDG_DATA_DIRS, its relative entries left out; /usr/local/share and /usr/share when nothing is left.
std::vector<std::string> dataFolders(const Environment& env = Environment::live());

// The user's logs: each program's log file lies here.
std::string logsFolder(const Environment& env = Environment::live());
// Where crash reports are written (logs/DiagnosticReports).
std::string diagnosticReportsFolder(const Environment& env = Environment::live());
// Where each program keeps copies of its crash reports (logs/Marrowick/Reports).
std::string suiteReportsFolder(const Environment& env = Environment::live());
// A program's own folder of data, named by its code name; none when the code name is no single
// file name (empty, ".", "..", or holding "/" or a zero byte), so a name can never lead elsewhere.
std::optional<std::string> applicationSupport(std::string_view codeName, const Environment& env = Environment::live());
// The property-list file of a preferences domain; none when the domain is no single file name.
std::optional<std::string> preferencesFile(std::string_view domain, const Environment& env = Environment::live());
// "/Applications", then the user's ~/Applications.
std::vector<std::string> applicationsFolders(const Environment& env = Environment::live());
// The XDG download folder from $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Downloads.
std::string downloadsFolder(const Environment& env = Environment::live());
// The mount points of removable and loop-backed volumes.
std::vector<std::string> volumesFolders();
// Where login items lie as XDG autostart entries.
std::string autostartFolder(const Environment& env = Environment::live());

// True when a name can stand as one entry of a folder.
bool isSingleName(std::string_view name);

}  // namespace ulv::Places
