// The privacy pane's name: a localized system text when there is one, else the usual name.
#include "CommonCore/Desktop/PrivacyPane.h"

namespace ulv::PrivacyPane {

std::string nameFrom(const std::optional<std::string>& localized) {
    if (localized && !localized->empty() && *localized != key) return *localized;
    return std::string(usual);
}

const std::string& name() {
    // Linux desktops have no system bundle that localizes this pane's name, so the lookup finds
    // no text and the usual name stands.
    static const std::string computed = nameFrom(std::nullopt);
    return computed;
}

}  // namespace ulv::PrivacyPane
