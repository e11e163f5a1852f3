// Pictures of windows: what a part of a top-level window shows, from the pixmap a compositing
// manager has the window drawn into, else from the screen while the window is on it.
#pragma once

#include "Platform/X11/Deadline.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulv::X11 {
class Connection;
}

namespace ulv::Capture {

// 8 bits a channel, red, green, blue and alpha in that order, the alpha premultiplied; rows from the
// top, each `width` pixels.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The four channels of one pixel; (0, 0) is the top-left one.
    const std::uint8_t* pixel(int x, int y) const { return rgba.data() + 4 * (static_cast<std::size_t>(y) * width + x); }
    friend bool operator==(const Image&, const Image&) = default;
};

// A part of a window in its own pixels, its top-left corner the window's.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

enum class Source {
    pixmap,  // the window's own pixmap: what it shows, also where other windows cover it
    screen,  // the screen over the window: what is on screen there now
};

struct Picture {
    Image image;
    Source source = Source::screen;
    Area area;  // what was taken: the asked area, less what lies outside the window or the screen
};

// The part `area` of the top-level window (a child of the root, such as a window manager's frame).
// The window's pixmap when a compositing manager redirects it, else the screen, which needs the
// window on it. A problem text, one clause, when there is no picture. Any thread.
std::variant<Picture, std::string> ofWindow(std::uint32_t window, Area area, X11::Deadline deadline);

// What the pixmap of a window that a compositing manager redirects shows of `area` (in the window's
// own pixels, within it), read on `x` with the window's visual and depth; a problem text when there
// is none. The pixmap named for it is freed whatever happens, a server that answers too late included.
std::variant<Image, std::string> ofWindowPixmap(X11::Connection& x, std::uint32_t window, const Area& area,
                                                std::uint32_t visual, int depth, X11::Deadline deadline);

// The part `area` of the screen as it shows now, in the root window's coordinates: what a full-screen
// overlay takes as its backdrop before it opens where nothing blends. Any thread.
std::variant<Picture, std::string> ofScreen(Area area, X11::Deadline deadline);

// The pixels of a ZPixmap image of 32 bits a pixel as RGBA, with the channel masks of its visual;
// a depth of 32 carries alpha in the bits the masks leave, any other depth is opaque. Bytes in
// the server's order (`lsbFirst`). None when the data is shorter than the picture.
std::optional<Image> converted(const std::uint8_t* data, std::size_t length, int width, int height,
                               std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask, int depth,
                               bool lsbFirst);

}  // namespace ulv::Capture
