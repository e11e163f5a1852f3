// What the X server and the window manager say about one top-level window, and the rules that
// turn those facts into a window-list record.
#pragma once

#include "Platform/Desktop/ScreenGeometry.h"
#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ulv {

// The window types a client may declare (_NET_WM_WINDOW_TYPE), in the order it prefers them.
enum class WindowType { desktop, dock, toolbar, menu, utility, splash, dialog, dropdownMenu, popupMenu, tooltip,
                        notification, combo, dnd, normal };

// The states of _NET_WM_STATE that the list needs.
struct WindowStates {
    bool hidden = false;
    bool above = false;
    bool fullScreen = false;
    bool skipTaskbar = false;
    friend bool operator==(const WindowStates&, const WindowStates&) = default;
};

// _NET_FRAME_EXTENTS: the window manager's decoration around the client.
struct FrameExtents {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

struct WindowFacts {
    std::uint32_t number = 0;            // the client window's id
    std::optional<std::int32_t> pid;     // the resource extension's answer, else _NET_WM_PID
    std::vector<WindowType> types;       // recognised types only, in the client's order
    WindowStates states;
    bool overrideRedirect = false;
    bool viewable = false;               // mapped, and every ancestor too
    std::optional<std::uint32_t> desktop;  // _NET_WM_DESKTOP
    std::optional<std::uint32_t> opacity;  // _NET_WM_WINDOW_OPACITY
    ScreenRect client;                   // the client area in root coordinates
    FrameExtents extents;
    std::string ownerName;
    std::optional<std::string> name;     // the title, when the window has one
    std::optional<std::string> role;     // WM_WINDOW_ROLE: the identifier a program gives its window
};

namespace WindowLevels {
inline constexpr std::int64_t desktop = std::numeric_limits<std::int32_t>::min() + 20;  // below everything
inline constexpr std::int64_t normal = 0;
inline constexpr std::int64_t floating = 3;
inline constexpr std::int64_t dock = 20;
inline constexpr std::int64_t status = 25;
inline constexpr std::int64_t popUpMenu = 101;
}  // namespace WindowLevels

namespace WindowRules {

inline constexpr std::uint32_t allDesktops = 0xFFFFFFFFu;

// The list's layer: the first declared type that sets one decides; "above" lifts ordinary windows.
std::int64_t layer(const std::vector<WindowType>& types, WindowStates states, bool overrideRedirect);

// The outer frame: the client area grown by the decoration.
ScreenRect frame(const ScreenRect& client, FrameExtents extents);

// 0xFFFFFFFF is fully opaque; no property is opaque too.
double alpha(std::optional<std::uint32_t> opacity);

// Shown: mapped, not minimized, and on the current desktop (or on all of them).
bool isOnScreen(bool viewable, bool hidden, std::optional<std::uint32_t> desktop,
                std::optional<std::uint32_t> currentDesktop);

// The managed windows front to back: the window manager's stacking order (bottom to top) where it
// keeps one; a manager that has written none yet (xfwm4 until it first restacks, so a window mapped
// alone on a fresh desktop) has only its plain list, in mapping order, which is taken newest first.
std::vector<std::uint32_t> clientsFrontToBack(std::optional<std::span<const std::uint32_t>> stacking,
                                              std::span<const std::uint32_t> mapped);

// Desktop elements are what an "exclude desktop elements" list leaves out.
bool isDesktopElement(const std::vector<WindowType>& types);

// The record under the window-list keys; a window whose owner is unknown has no owner pid entry.
Plist record(WindowFacts facts, std::optional<std::uint32_t> currentDesktop);

// A title as the client wrote it: UTF-8 kept (invalid bytes replaced), Latin-1 converted.
std::string titleText(std::string_view bytes, bool utf8);

}  // namespace WindowRules

}  // namespace ulv
