// Reading the facts of top-level windows from the X server and the window manager, many windows
// per round trip.
#pragma once

#include "Platform/Desktop/WindowFacts.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"

#include <optional>
#include <vector>

namespace ulv::WindowReader {

// The managed client windows, front to back (_NET_CLIENT_LIST_STACKING runs bottom to top).
std::optional<std::vector<xcb_window_t>> clientsFrontToBack(X11::Connection& x, X11::Deadline deadline);

// The mapped override-redirect windows on the root (menus, tooltips, pop-ups), front to back.
std::optional<std::vector<xcb_window_t>> popUpsFrontToBack(X11::Connection& x, X11::Deadline deadline);

std::optional<std::uint32_t> currentDesktop(X11::Connection& x, X11::Deadline deadline);

// _NET_ACTIVE_WINDOW; none when no window is active.
std::optional<xcb_window_t> activeWindow(X11::Connection& x, X11::Deadline deadline);

// The facts of each window, in the order asked; none for a window that does not exist (any more)
// or did not answer before the deadline.
std::vector<std::optional<WindowFacts>> facts(X11::Connection& x, const std::vector<xcb_window_t>& windows,
                                              X11::Deadline deadline);

// The process behind each window: _NET_WM_PID, else what the server knows of the client.
std::vector<std::optional<std::int32_t>> pids(X11::Connection& x, const std::vector<xcb_window_t>& windows,
                                              X11::Deadline deadline);

// The window's frame: its ancestor that is a child of the root (the window itself when unframed).
std::optional<xcb_window_t> frameOf(X11::Connection& x, xcb_window_t window, X11::Deadline deadline);

}  // namespace ulv::WindowReader
