// Which apps the hub starts again by itself after they went without quitting, and how often.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "Platform/PropertyList/Date.h"

#include <optional>
#include <set>

namespace ulv::marrowick::CrashRestart {

// The two apps that keep other apps' windows out of sight, so that those windows come back.
const std::set<Suite::App>& apps();
// The least time between two automatic starts of one app, and after an app ended unasked before it
// may be started for setup.
inline constexpr double quiet = 60;

// `app` is none for a managed app that is not one of the suite's.
bool restarts(std::optional<Suite::App> app, std::optional<Date> lastRestart, Date now);
bool startsForSetup(std::optional<Date> endedUnasked, Date now);

}  // namespace ulv::marrowick::CrashRestart
