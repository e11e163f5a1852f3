// What the X screen offers windows beyond what the toolkit tells: whether a compositing manager
// blends translucent windows, being told when one comes or goes, and the keyboard bell.
#pragma once

#include "Platform/Runtime/Subscription.h"

#include <functional>

namespace ulv::UiScreen {

// Whether a compositing manager holds the screen's selection, so that translucent windows blend
// with what lies beneath; false without a display. Asked afresh each time: one may start or stop.
bool compositorRuns();

// Runs `changed` on the main thread, told whether one runs now, each time a compositing manager
// comes or goes, for as long as the subscription is kept. Every subscriber of the program shares
// one watch of the selection's owner, read on the main loop from a connection of its own; without
// a display, or without the server's selection notices, nothing is ever told. Main thread only.
Subscription onCompositorChange(std::function<void(bool runs)> changed);

// Rings the server's bell at a share (0 to 1) of its usual volume; nothing without a display.
void bell(double volume);

}  // namespace ulv::UiScreen
