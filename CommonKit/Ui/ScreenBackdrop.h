// The screen's picture that a full-screen overlay shows under its tint where no compositing manager
// blends translucent windows: taken once, as the overlay opens.
#pragma once

#include <QImage>
#include <QRect>

namespace ulv::ScreenBackdrop {

// What the screen shows now over `frame` (root coordinates); a null image when the server gave no
// picture of the whole frame in time. Main thread.
QImage of(const QRect& frame);

}  // namespace ulv::ScreenBackdrop
