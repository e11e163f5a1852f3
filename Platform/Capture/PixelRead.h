// Reading a drawable's pixels: through memory shared with the X server where it offers it, so that
// they do not cross the socket, else in the reply of a plain GetImage.
#pragma once

#include "Platform/Capture/Capture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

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

// The bytes the server gives for the part `area` (within it) of the pixmap or window `from` (32
// bits a pixel, rows unpadded, in the server's own layout and byte order), handed to `use` and valid
// only during that call. The shared way reads into a segment kept with the connection and reused;
// any problem with it (no extension, no shared memory, a segment the server would not take) takes
// the reply's way instead. A problem text, one clause, when there are none. Any thread.
using PixelUse = std::function<void(const std::uint8_t* data, std::size_t length)>;
std::optional<std::string> withPixels(X11::Connection& x, std::uint32_t from, const Area& area, int depth,
                                      X11::Deadline deadline, const PixelUse& use, Way way = Way::best);

// Those bytes asked for at the making and read later, so that the server takes the picture while
// the asker goes on; only where the server refuses to write into a segment it took is the reply's
// way asked at the reading instead. The connection outlives the asking. Any thread, one at a time.
class PixelAsk {
public:
    PixelAsk(X11::Connection& x, std::uint32_t from, const Area& area, int depth, X11::Deadline deadline,
             Way way = Way::best);
    ~PixelAsk();
    PixelAsk(const PixelAsk&) = delete;
    PixelAsk& operator=(const PixelAsk&) = delete;

    // Waits for the bytes until the asking's deadline and hands them to `use`; once.
    std::optional<std::string> read(const PixelUse& use);

private:
    struct Sent;
    std::unique_ptr<Sent> sent_;
};

// The same part as RGBA, converted from the bytes.
std::variant<Image, std::string> readPixels(X11::Connection& x, std::uint32_t from, const Area& area, const Layout& layout,
                                            X11::Deadline deadline, Way way = Way::best);

}  // namespace ulv::Capture
