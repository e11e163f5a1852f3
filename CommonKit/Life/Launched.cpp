// Joining the launch line's parts.
#include "CommonKit/Life/Launched.h"

#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Desktop/MenuBar.h"

namespace ulv::Launched {

std::string line(std::optional<bool> accessibility, const std::string& extra) {
    return lineFor(AppInfo::versionAndCommit(), accessibility, extra, MenuBar::resourceImage("MenuBarIcon").has_value());
}

std::string lineFor(const std::string& versionAndCommit, std::optional<bool> accessibility, const std::string& extra,
                    bool ownIcon) {
    std::string text = "launched: " + versionAndCommit;
    if (accessibility) text += std::string(" accessibility=") + (*accessibility ? "true" : "false");
    if (!extra.empty()) text += " " + extra;
    text += std::string(" ownIcon=") + (ownIcon ? "true" : "false");
    return text;
}

}  // namespace ulv::Launched
