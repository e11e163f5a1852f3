// Writing _NET_WM_STATE of an unshown window on the shared connection, and checking the write; asking
// the window manager for states of a shown one.
#include "Platform/Ui/UiWindow.h"

#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"

#include <algorithm>
#include <vector>

namespace ulv::UiWindow {

using X11::Atom;

bool skipTaskbarAndPager(std::uint32_t window) {
    auto x = X11::Connection::shared();
    if (!x) return false;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    const xcb_atom_t state = x->atom(Atom::_NET_WM_STATE);
    auto now = x->reply<xcb_get_property_reply_t>(xcb_get_property(x->raw(), 0, window, state, XCB_ATOM_ATOM, 0, 64),
                                                  deadline);
    auto held = X11::cardinals(now.get());
    std::vector<xcb_atom_t> states(held.begin(), held.end());
    for (Atom wanted : {Atom::_NET_WM_STATE_SKIP_TASKBAR, Atom::_NET_WM_STATE_SKIP_PAGER})
        if (std::find(states.begin(), states.end(), x->atom(wanted)) == states.end()) states.push_back(x->atom(wanted));
    auto written = x->check(xcb_change_property_checked(x->raw(), XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM,
                                                        32, static_cast<std::uint32_t>(states.size()), states.data()),
                            deadline);
    return written && *written == 0;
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
