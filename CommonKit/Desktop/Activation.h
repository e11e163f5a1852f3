// Taking the front position, and leaving it to the application that opens next.
#pragma once

#include <string_view>

namespace ulv::Activation {

// Makes this program the active one even while another program is active: its visible windows
// are raised and the window manager is asked to activate them. Main thread, once the application
// object exists.
void bringForward();

// Leaves activation to the program with this bundle identifier, so that it may come to the front
// when it opens. Main thread.
void handOver(std::string_view to);

}  // namespace ulv::Activation
