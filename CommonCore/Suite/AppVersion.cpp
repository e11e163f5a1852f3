// Version text.
#include "CommonCore/Suite/AppVersion.h"

namespace ulv::AppVersion {

std::string text(const std::optional<std::string>& version, const std::optional<std::string>& build) {
    std::string result = version.value_or("dev");
    if (build) result += " (" + *build + ")";
    return result;
}

}  // namespace ulv::AppVersion
