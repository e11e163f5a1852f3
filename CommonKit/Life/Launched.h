// The one log line that records each launch.
#pragma once

#include <optional>
#include <string>

namespace ulv::Launched {

// "launched: <version and commit>", then "accessibility=<bool>" when given, the extra text when not
// empty, and "ownIcon=<bool>", joined by blanks. Main thread (it looks for the status-item image).
std::string line(std::optional<bool> accessibility, const std::string& extra);

// The same rule with the parts given.
std::string lineFor(const std::string& versionAndCommit, std::optional<bool> accessibility, const std::string& extra,
                    bool ownIcon);

}  // namespace ulv::Launched
