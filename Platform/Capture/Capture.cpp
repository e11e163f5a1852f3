// Reading a window's pixels through the shared connection: its named pixmap when it is redirected,
// the root window over it otherwise.
#include "Platform/Capture/Capture.h"

#include "Platform/Capture/PixelRead.h"
#include "Platform/X11/Connection.h"

#include <xcb/composite.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace ulv::Capture {

namespace {

using X11::Connection;
using X11::Deadline;

// The channels of a visual's pixels, at the depth they are drawn in.
std::optional<Layout> layoutOf(xcb_connection_t* c, xcb_visualid_t visual, int depth) {
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(c)); screens.rem > 0; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem > 0; xcb_depth_next(&depths)) {
            for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem > 0; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual) return Layout{v.data->red_mask, v.data->green_mask, v.data->blue_mask, depth};
        }
    }
    return std::nullopt;
}

std::optional<Area> clipped(const Area& a, const Area& to) {
    const int left = std::max(a.x, to.x), top = std::max(a.y, to.y);
    const int right = std::min(a.x + a.width, to.x + to.width), bottom = std::min(a.y + a.height, to.y + to.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return Area{left, top, right - left, bottom - top};
}

// One channel moved to 8 bits, whatever the width of its mask; the mask is read once, not at every
// pixel, since a picture has a million of them.
struct Channel {
    explicit Channel(std::uint32_t m)
        : mask(m), shift(m ? std::countr_zero(m) : 0), top(m ? (std::uint64_t{1} << std::popcount(m)) - 1 : 0) {}
    std::uint8_t of(std::uint32_t pixel) const {
        if (mask == 0) return 0;
        const std::uint64_t value = (pixel & mask) >> shift;
        if (top == 255) return static_cast<std::uint8_t>(value);
        return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
    }
    std::uint32_t mask;
    int shift;
    std::uint64_t top;
};

}  // namespace

std::optional<Image> converted(const std::uint8_t* data, std::size_t length, int width, int height,
                               std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask, int depth,
                               bool lsbFirst) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (length < pixels * 4) return std::nullopt;
    const std::uint32_t alphaMask = depth == 32 ? ~(redMask | greenMask | blueMask) : 0;
    const Channel red(redMask), green(greenMask), blue(blueMask), alpha(alphaMask);
    Image out{width, height, std::vector<std::uint8_t>(pixels * 4)};
    // The usual layout, 8 bits a channel with blue in the lowest byte, is a plain reordering of bytes:
    // done on four words at once, and on the words left one by one.
    if (lsbFirst && redMask == 0xff0000 && greenMask == 0xff00 && blueMask == 0xff) {
        const std::uint32_t opaque = alphaMask == 0xff000000u ? 0 : 0xff000000u;
        std::uint8_t* o = out.rgba.data();
        std::size_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            using Words = std::uint32_t __attribute__((vector_size(16)));
            for (; i + 4 <= pixels; i += 4) {
                Words p;
                std::memcpy(&p, data + 4 * i, sizeof p);
                p = (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16 | opaque;
                std::memcpy(o + 4 * i, &p, sizeof p);
            }
        }
        for (; i < pixels; ++i) {
            o[4 * i] = data[4 * i + 2];
            o[4 * i + 1] = data[4 * i + 1];
            o[4 * i + 2] = data[4 * i];
            o[4 * i + 3] = opaque ? 255 : data[4 * i + 3];
        }
        return out;
    }
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* b = data + 4 * i;
        const std::uint32_t p = lsbFirst ? (b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24)
                                         : (std::uint32_t{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3]);
        std::uint8_t* o = out.rgba.data() + 4 * i;
        o[0] = red.of(p);
        o[1] = green.of(p);
        o[2] = blue.of(p);
        o[3] = alphaMask ? alpha.of(p) : 255;
    }
    return out;
}

std::variant<Image, std::string> ofWindowPixmap(Connection& x, std::uint32_t window, const Area& area,
                                                std::uint32_t visual, int depth, Deadline deadline) {
    xcb_connection_t* c = x.raw();
    // Only a redirected window has a pixmap to name; any other answers BadMatch.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    auto named = x.check(xcb_composite_name_window_pixmap_checked(c, window, pixmap), deadline);
    std::variant<Image, std::string> image = std::string("the server did not name its pixmap in time");
    if (named && *named != 0) return std::string("it has no pixmap of its own");
    if (named) {
        auto layout = layoutOf(c, visual, depth);
        image = std::string("its visual is unknown");
        if (layout) image = readPixels(x, pixmap, area, *layout, deadline);
    }
    // Also when the naming did not come back in time: the server carries requests out in order, so
    // the free still follows the naming and the pixmap is not left behind. Should the naming have
    // failed after all, the free's error is dropped with it.
    xcb_discard_reply(c, xcb_free_pixmap_checked(c, pixmap).sequence);
    xcb_flush(c);
    return image;
}

std::variant<Picture, std::string> ofWindow(std::uint32_t window, Area area, Deadline deadline) {
    auto x = Connection::shared();
    if (!x) return std::string("there is no display");
    xcb_connection_t* c = x->raw();
    auto geometryCookie = xcb_get_geometry(c, window);
    auto attributesCookie = xcb_get_window_attributes(c, window);
    auto originCookie = xcb_translate_coordinates(c, window, x->root(), 0, 0);
    auto rootCookie = xcb_get_geometry(c, x->root());
    auto rootAttributesCookie = xcb_get_window_attributes(c, x->root());
    auto geometry = x->reply<xcb_get_geometry_reply_t>(geometryCookie, deadline);
    auto attributes = x->reply<xcb_get_window_attributes_reply_t>(attributesCookie, deadline);
    auto origin = x->reply<xcb_translate_coordinates_reply_t>(originCookie, deadline);
    auto root = x->reply<xcb_get_geometry_reply_t>(rootCookie, deadline);
    auto rootAttributes = x->reply<xcb_get_window_attributes_reply_t>(rootAttributesCookie, deadline);
    if (!geometry || !attributes || !origin) return std::string("the window is gone");
    if (!root || !rootAttributes) return std::string("the screen did not answer in time");

    auto inWindow = clipped(area, Area{0, 0, geometry->width, geometry->height});
    if (!inWindow) return std::string("the window has no pixels there");

    if (x->hasWindowPixmaps()) {
        auto image = ofWindowPixmap(*x, window, *inWindow, attributes->visual, geometry->depth, deadline);
        if (auto* made = std::get_if<Image>(&image)) return Picture{std::move(*made), Source::pixmap, *inWindow};
    }

    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::string("the window is not on screen");
    const Area wanted{origin->dst_x + inWindow->x, origin->dst_y + inWindow->y, inWindow->width, inWindow->height};
    auto onScreen = clipped(wanted, Area{0, 0, root->width, root->height});
    if (!onScreen) return std::string("the window is off the screen");
    auto layout = layoutOf(c, rootAttributes->visual, root->depth);
    if (!layout) return std::string("the screen's visual is unknown");
    auto image = readPixels(*x, x->root(), *onScreen, *layout, deadline);
    if (auto* problem = std::get_if<std::string>(&image)) return std::move(*problem);
    return Picture{std::move(std::get<Image>(image)), Source::screen,
                   Area{onScreen->x - origin->dst_x, onScreen->y - origin->dst_y, onScreen->width, onScreen->height}};
}

std::variant<Picture, std::string> ofScreen(Area area, Deadline deadline) {
    auto x = Connection::shared();
    if (!x) return std::string("there is no display");
    // The root is never redirected: its picture is the screen's.
    return ofWindow(x->root(), area, deadline);
}

}  // namespace ulv::Capture
