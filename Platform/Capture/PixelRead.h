// Reading a drawable's pixels: through memory shared with the X server where it offers it, so that
// they do not cross the socket, else in the reply of a plain GetImage.
#pragma once

#include "Platform/Capture/Capture.h"

namespace ulv::X11 {
class Connection;
}

namespace ulv::Capture {

// How a drawable's pixels are laid out in a word, as converted() reads them.
struct Layout {
    std::uint32_t red = 0, green = 0, blue = 0;
    int depth = 0;
};

enum class Way {
    best,   // the shared memory when the server offers it and the picture fits, else the reply
    reply,  // the reply, whatever the server offers
};

// The part `area` (within it) of the pixmap or window `from`, of 32 bits a pixel, as RGBA. The
// shared way reads into a segment kept with the connection and reused; any problem with it (no
// extension, no shared memory, a segment the server would not take) takes the reply's way instead.
// A problem text, one clause, when there is no picture. Any thread.
std::variant<Image, std::string> readPixels(X11::Connection& x, std::uint32_t from, const Area& area, const Layout& layout,
                                            X11::Deadline deadline, Way way = Way::best);

}  // namespace ulv::Capture
