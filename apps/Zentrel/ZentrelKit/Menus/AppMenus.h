// Asking a running app for a new window. An app whose desktop entry has the "new-window" action gets
// it as its File menu's "New Window" command, carried out as that action's launch. No key presses are
// faked into other apps. Blocks; call it on a background queue.
#pragma once

#include "ZentrelKit/Flow/RunningApp.h"
#include "ZentrelKit/Menus/NewWindowRequest.h"

#include <string_view>

namespace ulv::zentrel::AppMenus {

// The desktop action that stands for a New Window command.
inline constexpr std::string_view newWindowAction = "new-window";

NewWindowRequest pressNewWindow(const RunningApp& app);

}  // namespace ulv::zentrel::AppMenus
