// The freedesktop Trash, through GIO: each item goes to the Trash of its volume (the home Trash for the
// home's), with its .trashinfo; nothing is ever deleted outright, also when the Trash refuses.
#pragma once

#include <string>
#include <vector>

namespace ulv::marrowick::Trash {

// Moves every path that exists; gives one "<path>: <reason>" per item that stayed. Any thread.
std::vector<std::string> move(const std::vector<std::string>& paths);

}  // namespace ulv::marrowick::Trash
