// Reading the facts of top-level windows from the X server and the window manager, many windows
// per round trip.
#pragma once

#include "Platform/Desktop/WindowFacts.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"

#include <xcb/res.h>

#include <optional>
#include <vector>

namespace ulv::WindowReader {

// The managed client windows, front to back (_NET_CLIENT_LIST_STACKING runs bottom to top; a
// window manager that has not written one yet gives its plain client list, newest first).
std::optional<std::vector<xcb_window_t>> clientsFrontToBack(X11::Connection& x, X11::Deadline deadline);

std::optional<std::uint32_t> currentDesktop(X11::Connection& x, X11::Deadline deadline);

// _NET_ACTIVE_WINDOW; none when no window is active.
std::optional<xcb_window_t> activeWindow(X11::Connection& x, X11::Deadline deadline);

// The windows of a whole list, front to back: the mapped override-redirect windows on the root
// (menus, tooltips, pop-ups) in front of the managed ones; a window manager's frame is never one of
// them, even where the manager makes it override-redirect.
struct Listed {
    std::vector<xcb_window_t> windows;
    std::optional<std::uint32_t> currentDesktop;
};
// Two round trips: the root's four questions, then the attributes of its children; and, where there
// are pop-ups, one a level of their trees to tell frames from menus.
std::optional<Listed> listed(X11::Connection& x, X11::Deadline deadline);

// The facts of each window, in the order asked; none for a window that does not exist (any more)
// or did not answer before the deadline.
std::vector<std::optional<WindowFacts>> facts(X11::Connection& x, const std::vector<xcb_window_t>& windows,
                                              X11::Deadline deadline);

// The process behind each window: what the server knows of the client that made it, else (for a
// client the server cannot place, such as a remote one) the window's own _NET_WM_PID, which a
// client may set to any number.
std::vector<std::optional<std::int32_t>> pids(X11::Connection& x, const std::vector<xcb_window_t>& windows,
                                              X11::Deadline deadline);

// The client inside each of the frames, in the order asked: the first window, breadth first and
// down to three levels below the frame (the frame itself included), that carries WM_STATE; none for
// a frame that holds no client.
std::vector<std::optional<xcb_window_t>> clientsIn(X11::Connection& x, const std::vector<xcb_window_t>& frames,
                                                   X11::Deadline deadline);

// The window's frame: its ancestor that is a child of the root (the window itself when unframed).
std::optional<xcb_window_t> frameOf(X11::Connection& x, xcb_window_t window, X11::Deadline deadline);

// The program's name as the system has it, for windows that do not name their class.
std::string commandOf(std::int32_t pid);

// The requests behind the reads above, for a reader that must send exactly the same ones.
namespace Requests {

// What listed() asks the root first.
struct Root {
    xcb_get_property_cookie_t desktop, stacking, clients;
    xcb_query_tree_cookie_t tree;
};
Root askRoot(X11::Connection& x);
// Whether a child of the root, by its attributes, is one of the pop-ups a list shows.
bool isPopUp(const xcb_get_window_attributes_reply_t& attributes);

// What facts() asks of each window, the owner among them where the server can say.
struct Facts {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t pid, netName, wmName, wmClass, role, type, state, desktop, opacity, extents;
    std::optional<xcb_res_query_client_ids_cookie_t> owner;
};
Facts askFacts(X11::Connection& x, xcb_window_t w);

// The pid of a window's client as the server knows it.
xcb_res_query_client_ids_cookie_t askOwner(X11::Connection& x, xcb_window_t w);
std::optional<std::int32_t> ownerIn(const xcb_res_query_client_ids_reply_t* owner);
std::optional<std::int32_t> pidIn(const xcb_get_property_reply_t* netWmPid);

}  // namespace Requests

// The top-level window that takes input at a point of the root: the client inside the frame there
// (the frame's descendant carrying WM_STATE), or the unframed window itself. Windows whose input
// region leaves the point out are looked through. None over the bare root or past the deadline.
std::optional<xcb_window_t> windowAt(X11::Connection& x, std::int32_t rootX, std::int32_t rootY,
                                     X11::Deadline deadline);

// Whether a window manager that follows the desktop conventions runs: the root names a check
// window that names itself.
bool managerRuns(X11::Connection& x, X11::Deadline deadline);

}  // namespace ulv::WindowReader
