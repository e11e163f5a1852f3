// The atoms the suite speaks, each named once: the enum and the names the server interns both come
// from the one list below.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ulv::X11 {

#define ULV_X11_ATOMS(X)                                                                                   \
    X(UTF8_STRING) X(WM_NAME) X(WM_CLASS) X(WM_CHANGE_STATE) X(WM_STATE) X(WM_WINDOW_ROLE)               \
    X(_NET_CLIENT_LIST) X(_NET_CLIENT_LIST_STACKING) X(_NET_CURRENT_DESKTOP) X(_NET_ACTIVE_WINDOW)       \
    X(_NET_WORKAREA)                                                                                      \
    X(_NET_WM_NAME) X(_NET_WM_PID) X(_NET_WM_DESKTOP) X(_NET_WM_WINDOW_OPACITY) X(_NET_FRAME_EXTENTS)     \
    X(_NET_WM_STATE) X(_NET_WM_STATE_HIDDEN) X(_NET_WM_STATE_ABOVE) X(_NET_WM_STATE_FULLSCREEN)           \
    X(_NET_WM_WINDOW_TYPE)                                                                                \
    X(_NET_WM_WINDOW_TYPE_DESKTOP) X(_NET_WM_WINDOW_TYPE_DOCK) X(_NET_WM_WINDOW_TYPE_TOOLBAR)             \
    X(_NET_WM_WINDOW_TYPE_MENU) X(_NET_WM_WINDOW_TYPE_UTILITY) X(_NET_WM_WINDOW_TYPE_SPLASH)              \
    X(_NET_WM_WINDOW_TYPE_DIALOG) X(_NET_WM_WINDOW_TYPE_DROPDOWN_MENU) X(_NET_WM_WINDOW_TYPE_POPUP_MENU)  \
    X(_NET_WM_WINDOW_TYPE_TOOLTIP) X(_NET_WM_WINDOW_TYPE_NOTIFICATION) X(_NET_WM_WINDOW_TYPE_COMBO)       \
    X(_NET_WM_WINDOW_TYPE_DND) X(_NET_WM_WINDOW_TYPE_NORMAL)                                              \
    X(_NET_MOVERESIZE_WINDOW) X(_NET_CLOSE_WINDOW) X(_NET_RESTACK_WINDOW) X(_NET_SUPPORTING_WM_CHECK)   \
    X(_NET_WM_STATE_SKIP_TASKBAR) X(_NET_WM_STATE_SKIP_PAGER) X(_NET_WM_STATE_SHADED)                     \
    X(_NET_REQUEST_FRAME_EXTENTS) X(_NET_WM_ALLOWED_ACTIONS) X(_NET_WM_ACTION_MINIMIZE)                 \
    X(_SUITE_PARTS)                                                                                  \
    X(_SUITE_PRESS_PART)

enum class Atom {
#define ULV_X11_ATOM_CASE(name) name,
    ULV_X11_ATOMS(ULV_X11_ATOM_CASE)
#undef ULV_X11_ATOM_CASE
};

inline constexpr std::array atomNames{
#define ULV_X11_ATOM_NAME(name) std::string_view(#name),
    ULV_X11_ATOMS(ULV_X11_ATOM_NAME)
#undef ULV_X11_ATOM_NAME
};

inline constexpr std::size_t atomCount = atomNames.size();

// The name the server knows the atom by.
constexpr std::string_view nameOf(Atom a) { return atomNames[static_cast<std::size_t>(a)]; }

}  // namespace ulv::X11
