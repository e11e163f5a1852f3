// The desktop as a person or a script moves it, through xdotool, xprop, xrandr and import: the
// pointer, a window's desktop and properties, the active window, windows found by title, keys
// pressed in a window, drags, the screen split into monitors, and pictures of the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ulv::test::XTools {

// Each gives whether the tool succeeded.
bool movePointer(int x, int y);
bool moveToDesktop(std::uint32_t window, int desktop);
// Sets a property of the window; `format` is xprop's (such as "32c" for a cardinal).
bool setProperty(std::uint32_t window, const std::string& name, const std::string& format, const std::string& value);
// Splits the screen into monitors with xrandr: `geometry` is xrandr's (w/mmw x h/mmh + x + y),
// `output` the output it stands on ("none" for none); a name starting with "*" makes it the primary one.
bool setMonitor(const std::string& name, const std::string& geometry, const std::string& output);
bool deleteMonitor(const std::string& name);
// Activates the window and waits until the window manager has.
bool activate(std::uint32_t window);
// Activates the window, waits for that, and presses a key (an xdotool key name) in it.
bool pressKeyIn(std::uint32_t window, const std::string& key);
// Presses a key (an xdotool key name, such as "Return" or "ctrl+k") wherever the keyboard goes now.
bool pressKey(const std::string& key);
// Moves the pointer there, waits until it is there, and clicks the first button.
bool clickAt(int x, int y);
// A drag with the left button as a hand makes it from (x, y): a few points first, which is where a
// window manager or a strip takes a move over, then by (dx, dy) from there in five steps, with the
// main loop running between the steps. True when every step was made.
bool drag(int x, int y, int dx, int dy);
// A picture of the whole screen as a person sees it, written to `path` (a PNG file by its name).
bool pictureOfScreen(const std::string& path);

// xprop's line for the property (such as `WM_WINDOW_ROLE(STRING) = "suite.settings"`); empty when it cannot tell.
std::string property(std::uint32_t window, const std::string& name);
// The numbers of a property of 32-bit values as xprop lists them (such as _MOTIF_WM_HINTS); empty
// when the window has none.
std::vector<std::uint32_t> numbers(std::uint32_t window, const std::string& name);
// Whether a Motif functions or decorations word offers `bit`: its first bit stands for all but the
// bits it lists.
inline bool motifOffers(std::uint32_t word, std::uint32_t bit) { return (word & 1u) ? !(word & bit) : (word & bit) != 0; }
// The name of the active window; empty when there is none.
std::string activeWindowName();
// The window the window manager has made active; 0 for none.
std::uint32_t activeWindow();
// The visible windows titled exactly so; with `pid`, only that process's.
std::vector<std::uint32_t> visibleWindowsTitled(const std::string& title, std::optional<pid_t> pid = std::nullopt);

}  // namespace ulv::test::XTools
