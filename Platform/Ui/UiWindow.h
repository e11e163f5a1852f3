// What the toolkit cannot ask the window manager for the program's own windows: to be left out of
// taskbars and pagers, and to keep the states it was shown with.
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace ulv::UiWindow {

// The toolkit's own connection to the display, the one its windows are made and mapped on; none
// when the toolkit does not run on X11.
xcb_connection_t* toolkitConnection();

// Gives a window of the toolkit's, made (it has its number) but not shown yet, the states "skip
// taskbar" and "skip pager"; the toolkit adds its own to them when it shows the window. The window
// manager reads them when the window is shown, and drops them when it is hidden again, so they are
// asked before every showing. Written on the toolkit's connection, ordered before its showing, with
// nothing waited for; false without the toolkit's display.
bool skipTaskbarAndPager(std::uint32_t window);

// Asks the window manager to add the states to a window just shown: one hidden a moment before may
// still be being let go by the window manager, which then drops the states written before the
// showing after they were written. Keeping "above" too, which the toolkit writes the same way.
void keepAboveAndOutOfTaskbars(std::uint32_t window);

// Gives a window no part that shows or takes the pointer (an empty shape), or its whole rectangle
// back, on the connection given; nothing is waited for.
void shapeToNothing(xcb_connection_t* connection, std::uint32_t window);
void shapeWhole(xcb_connection_t* connection, std::uint32_t window);

// A window of the toolkit's, made (it has its number), shown as nothing at all while it stays
// mapped, or whole again: on the toolkit's connection, so in order with its mapping and moves; false
// without the toolkit's display.
bool setSeen(std::uint32_t window, bool seen);

// Whether the window manager has let go of a window the program hid: the window is a child of the
// root again and its WM_STATE is gone or says withdrawn, so that showing it again is a new mapping
// the window manager takes on afresh rather than one it may confuse with the letting go. False
// without a display, or without an answer in time.
bool isLetGo(std::uint32_t window);

}  // namespace ulv::UiWindow
