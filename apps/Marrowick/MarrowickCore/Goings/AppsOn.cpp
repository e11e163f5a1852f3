// Apps on.
#include "MarrowickCore/Goings/AppsOn.h"

namespace ulv::marrowick {

AppsOn AppsOn::make(const std::optional<std::vector<std::string>>& saved, const std::set<std::string>& running) {
    AppsOn on;
    if (saved) on.ids.insert(saved->begin(), saved->end());
    on.ids.insert(running.begin(), running.end());
    return on;
}

std::set<std::string> AppsOn::toLaunch(const std::set<std::string>& running) const {
    std::set<std::string> out;
    for (const auto& id : ids)
        if (!running.contains(id)) out.insert(id);
    return out;
}

}  // namespace ulv::marrowick
