// Accessibility asking rules.
#include "CommonCore/Desktop/AccessAsking.h"

namespace ulv::AccessAsking {

bool opensSettings(bool askedThisRun, bool granted) { return askedThisRun && !granted; }

std::string accessibilityLine(std::string_view app) {
    return std::string(app) + " needs permission to control your windows.";
}

}  // namespace ulv::AccessAsking
