// A small X client of the test's own, apart from the suite's X layer, so that what a test checks of
// that layer is never checked with the layer itself: the window manager's presence, a program's
// window, atoms, the server held, the grabs another program could take, and key presses made through
// the test extension as a person at the keyboard would make them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

struct xcb_connection_t;

namespace ulv::test {

namespace Keysym {
inline constexpr std::uint32_t controlL = 0xFFE3;
inline constexpr std::uint32_t altL = 0xFFE9;
inline constexpr std::uint32_t capsLock = 0xFFE5;
inline constexpr std::uint32_t numLock = 0xFF7F;
}  // namespace Keysym

class XClient {
public:
    // Connects to $DISPLAY.
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const;
    xcb_connection_t* raw() const { return c_; }
    std::uint32_t root() const { return root_; }

    // The atom of that name, made when the server has none yet.
    std::uint32_t intern(std::string_view name);
    // Whether the server has answered everything this client asked so far.
    bool sync();
    // Holds the server for this client alone (others' requests wait), and lets it go; each gives
    // whether the server has taken it.
    bool holdServer();
    bool releaseServer();

    // Whether a window manager has announced itself on the root window.
    bool managerRuns();
    // The window the manager lists for the process (by its _NET_WM_PID); none while it lists none.
    std::optional<std::uint32_t> windowOf(pid_t pid);
    // Whether the window carries the property.
    bool hasProperty(std::uint32_t window, std::string_view name);
    // The process that made the window, as it says itself (_NET_WM_PID); none when it says nothing.
    std::optional<pid_t> pidOf(std::uint32_t window);
    // The window's children, bottom first; none for a window that is gone.
    std::vector<std::uint32_t> children(std::uint32_t window);
    // Whether a window of the `inner` process lies inside a window of the `host` process (both by
    // _NET_WM_PID), as a tray icon stands in its tray.
    bool embeds(pid_t host, pid_t inner);
    // That window of the `inner` process (the first found); none while there is none.
    std::optional<std::uint32_t> embedded(pid_t host, pid_t inner);
    // Where the window stands on the root and its size (x, y, width, height); none when it is gone.
    std::optional<std::array<int, 4>> rootGeometry(std::uint32_t window);
    // The corner of the window's frame on the screen: where its ancestor among the root's children
    // stands (the window itself when the window manager has not framed it); none when it is gone.
    std::optional<std::pair<int, int>> frameCorner(std::uint32_t window);
    // The width and height of that frame, its border included: the whole window as the window
    // manager decorates it, whichever manager it is.
    std::optional<std::pair<int, int>> frameSize(std::uint32_t window);
    // Whether the window's frame (its ancestor among the root's children) is mapped. A window
    // manager that draws a window shrinking into its icon moves the frame as it goes and unmaps it
    // only at the end, while the window inside may be unmapped at once.
    bool frameMapped(std::uint32_t window);
    // How many connections to the server the process holds now, as the server counts its clients
    // (the resource extension); none when the server cannot tell.
    std::optional<int> connectionsOf(pid_t pid);
    // How many pixmaps the process's connections hold on the server now (the resource extension);
    // none when the server cannot tell.
    std::optional<int> pixmapsOf(pid_t pid);
    // Likewise for resources of any type, by the name the server gives the type ("ShmSeg").
    std::optional<int> resourcesOf(pid_t pid, std::string_view type);

    std::optional<std::uint8_t> keycode(std::uint32_t keysym);
    void down(std::uint32_t keysym);
    void up(std::uint32_t keysym);
    // Presses the keys in order and lets them go in the opposite order.
    void type(const std::vector<std::uint32_t>& keysyms);
    // The modifier state the server reports now, lock keys included.
    std::uint16_t modifierState();
    // Whether another client holds the whole keyboard: this one then cannot take it.
    bool keyboardIsTaken();
    // Whether this client could take the whole keyboard (it gives it back at once).
    bool tryGrabKeyboard();
    // Takes the whole keyboard and keeps it while this client lives, as a menu or a screen locker of
    // another program does; whether the server granted it.
    bool holdKeyboard();
    // The status of taking the pointer as any other program would (XCB_GRAB_STATUS_SUCCESS, or
    // _FROZEN while another client's grab keeps it frozen, _ALREADY_GRABBED, ...); it is given back.
    int tryGrabPointer();
    // 0 when this client could grab the key with those modifiers on the root, else the X error code;
    // the grab is given back.
    int tryGrabKey(std::uint8_t keycode, std::uint16_t modifiers);
    // 0 when this client could grab the button with those modifiers on the root, else the X error
    // code; the grab is given back.
    int tryGrabButton(std::uint8_t button, std::uint16_t modifiers);
    // Grabs the key with any modifiers on the root and keeps the grab while this client lives, as a
    // window manager that takes the whole keyboard while that key is down (icewm with Super) does.
    bool holdKeyWithAnyModifiers(std::uint8_t keycode);
    // Grabs the key with exactly these modifiers (an X mask) on the root and keeps the grab while this
    // client lives, as a window manager that keeps a shortcut for itself (Alt-Tab) does.
    bool holdKey(std::uint8_t keycode, std::uint16_t modifiers);
    // Whether this client can take the key combination (X modifier mask) as a global key now, as any
    // other program on the desktop would; what it takes, it gives back at once.
    bool canGrabKey(std::uint32_t keysym, std::uint16_t modifiers);

private:
    void fake(std::uint8_t type, std::uint32_t keysym);
    // The server's client numbers of the process's connections (the resource extension).
    std::optional<std::vector<std::uint32_t>> clientsOf(pid_t pid);
    // The window's ancestor among the root's children, and its geometry (x, y, width, height).
    std::optional<std::uint32_t> frameOf(std::uint32_t window);
    std::optional<std::array<int, 4>> frameGeometry(std::uint32_t window);

    xcb_connection_t* c_;
    std::uint32_t root_ = 0;
};

// Whether a window manager has announced itself on $DISPLAY's root window.
bool managerRuns();

// The window manager of the private desktop, as scripts/with-desktop names the one it started
// ("openbox", "xfwm4", "icewm"); "openbox" when it names none.
std::string windowManager();
// Whether that window manager keeps every window wholly on screen wherever it is asked to go
// (icewm): no window can be parked out of sight there, so a rolled-up window is minimized instead.
bool keepsWindowsOnScreen();

}  // namespace ulv::test
