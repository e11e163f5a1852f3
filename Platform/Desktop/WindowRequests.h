// Asking the window manager to move, size, minimize, activate, restate or close a client window,
// and waiting (against a deadline) until it has done so before anyone reads the window back.
#pragma once

#include "Platform/Desktop/ScreenGeometry.h"
#include "Platform/X11/Connection.h"

#include <optional>

namespace ulv::WindowRequests {

// Moves the outer frame's top-left corner and/or sizes the outer frame. False when there is no
// display or no such window; true once the request is sent, waiting for the window's configure
// event first when it is not already there.
bool moveResize(xcb_window_t client, std::optional<ScreenPoint> frameOrigin, std::optional<ScreenSize> frameSize,
                X11::Deadline deadline);

// Minimizes (iconic state) or brings back and activates the window; waits for its hidden state,
// and for a window brought back until it is mapped again. False, and nothing asked, for minimizing
// a window the window manager says it will not minimize (icewm keeps to that, for a window whose
// decoration has no minimize button).
bool setMinimized(xcb_window_t client, bool minimized, X11::Deadline deadline);

// Adds or removes the full-screen state; waits for it.
bool setFullScreen(xcb_window_t client, bool fullScreen, X11::Deadline deadline);

// Activates and raises the window; waits until it leads the stacking order, but for windows of
// higher layers (docks, windows kept above), which stay in front of it.
bool raise(xcb_window_t client, X11::Deadline deadline);

// Asks the window manager to close the window politely.
bool close(xcb_window_t client);

// The client size that gives the outer frame size with the given decoration (pure).
ScreenSize clientSize(ScreenSize frame, std::uint32_t left, std::uint32_t right, std::uint32_t top,
                      std::uint32_t bottom);

}  // namespace ulv::WindowRequests
