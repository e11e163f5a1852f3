// The toolkit ends the program of its own accord when its connection to the X server breaks (the
// server let the program go, as xkill asks it to, or the server itself went): it warns once and exits,
// with no orderly quit. What a program must put back before it ends is asked for here, and done then.
#pragma once

#include "Platform/Runtime/Subscription.h"

#include <functional>
#include <string_view>

namespace ulv::LostDisplay {

// Main thread. `last` runs once, on the main thread, when the toolkit's own X connection has broken
// and the program is about to end, while everything of it is still there; for as long as the
// subscription is kept. What it does on the display goes over a connection of its own, since the
// toolkit's is gone. From the first call on, a write to a connection whose other end is gone fails
// instead of ending the program, so that the end is always the toolkit's warning.
Subscription whenLost(std::function<void()> last);

// Whether a toolkit message says its X connection broke.
bool saysTheConnectionBroke(std::string_view message);

}  // namespace ulv::LostDisplay
