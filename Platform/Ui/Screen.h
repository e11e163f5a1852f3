// What the X screen offers windows beyond what the toolkit tells: whether a compositing manager
// blends translucent windows, and the keyboard bell.
#pragma once

namespace ulv::UiScreen {

// Whether a compositing manager holds the screen's selection, so that translucent windows blend
// with what lies beneath; false without a display. Asked afresh each time: one may start or stop.
bool compositorRuns();

// Rings the server's bell at a share (0 to 1) of its usual volume; nothing without a display.
void bell(double volume);

}  // namespace ulv::UiScreen
