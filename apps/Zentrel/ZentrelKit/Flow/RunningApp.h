// A running application as the launch box reaches it on this desktop. The process a launch spawned is
// not the app (an entry started over D-Bus or through a hand-off launcher leaves no child, or one
// that ends at once), so the app's processes and windows follow its identity; a launch's startup
// identifier and the entry's StartupWMClass tell its first window apart before the identity can.
#pragma once

#include "Platform/Apps/AppIdentity.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ulv::zentrel {

struct RunningApp {
    AppIdentity identity;
    std::optional<std::string> entryID;         // its desktop entry, when it has one
    std::optional<std::string> startupID;       // the startup identifier of the launch that opened it
    std::optional<std::string> startupWMClass;  // the entry's StartupWMClass
    std::int32_t spawned = 0;                   // the process a launch started, 0 when none is known
    std::optional<std::string> name;            // the name the desktop shows for it
};

}  // namespace ulv::zentrel
