// When asking for the Accessibility permission opens the settings instead, and how it is worded.
#pragma once

#include <string>
#include <string_view>

namespace ulv::AccessAsking {

// True when the permission was already asked for during this run and is still not granted:
// the system asks only once, so a second request must send the user to the settings.
bool opensSettings(bool askedThisRun, bool granted);

// "<app> needs permission to control your windows."
std::string accessibilityLine(std::string_view app);

}  // namespace ulv::AccessAsking
