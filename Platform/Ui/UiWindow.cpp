// Writing _NET_WM_STATE of an unshown window on the toolkit's connection, ahead of its mapping; asking
// the window manager for states of a shown one; shaping a window to nothing and back; reading
// whether the window manager has let go of a hidden one.
#include "Platform/Ui/UiWindow.h"

#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"

#include <QGuiApplication>

#include <xcb/shape.h>

namespace ulv::UiWindow {

using X11::Atom;

xcb_connection_t* toolkitConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool skipTaskbarAndPager(std::uint32_t window) {
    xcb_connection_t* toolkit = toolkitConnection();
    auto x = X11::Connection::shared();
    if (!toolkit || !x) return false;
    // On the connection that made the window and will map it, so the server has it in order: after the
    // window exists, before the toolkit reads the property back to add its own states to it and maps
    // the window. Nothing is waited for. What the property held before is left over from an earlier
    // showing, which the window manager drops anyway.
    const xcb_atom_t states[] = {x->atom(Atom::_NET_WM_STATE_SKIP_TASKBAR), x->atom(Atom::_NET_WM_STATE_SKIP_PAGER)};
    xcb_change_property(toolkit, XCB_PROP_MODE_REPLACE, window, x->atom(Atom::_NET_WM_STATE), XCB_ATOM_ATOM, 32, 2,
                        states);
    return true;
}

void keepAboveAndOutOfTaskbars(std::uint32_t window) {
    auto x = X11::Connection::shared();
    if (!x) return;
    constexpr std::uint32_t add = 1;
    constexpr std::uint32_t fromAnApplication = 1;
    x->tellWindowManager(window, Atom::_NET_WM_STATE,
                         {add, x->atom(Atom::_NET_WM_STATE_SKIP_TASKBAR), x->atom(Atom::_NET_WM_STATE_SKIP_PAGER),
                          fromAnApplication, 0});
    x->tellWindowManager(window, Atom::_NET_WM_STATE, {add, x->atom(Atom::_NET_WM_STATE_ABOVE), 0, fromAnApplication, 0});
}

void shapeToNothing(xcb_connection_t* connection, std::uint32_t window) {
    for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0, nullptr);
}

void shapeWhole(xcb_connection_t* connection, std::uint32_t window) {
    for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
}

bool setSeen(std::uint32_t window, bool seen) {
    xcb_connection_t* toolkit = toolkitConnection();
    if (!toolkit) return false;
    if (seen) shapeWhole(toolkit, window);
    else shapeToNothing(toolkit, window);
    return true;
}

bool isLetGo(std::uint32_t window) {
    auto x = X11::Connection::shared();
    if (!x) return false;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    const xcb_atom_t wmState = x->atom(Atom::WM_STATE);
    const auto treeAsked = xcb_query_tree(x->raw(), window);
    const auto stateAsked = xcb_get_property(x->raw(), 0, window, wmState, wmState, 0, 1);
    auto tree = x->reply<xcb_query_tree_reply_t>(treeAsked, deadline);
    auto state = x->reply<xcb_get_property_reply_t>(stateAsked, deadline);
    if (!tree || !state || tree->parent != x->root()) return false;
    constexpr std::uint32_t withdrawn = 0;
    const auto states = X11::cardinals(state.get());
    return states.empty() || states.front() == withdrawn;
}

}  // namespace ulv::UiWindow
