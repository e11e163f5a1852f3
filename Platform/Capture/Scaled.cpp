// Scaling on the server with the Render extension: a picture of the window's pixmap (or of the
// window with what it includes) under a scaling transform, composited into a small pixmap that is
// then read.
#include "Platform/Capture/Scaled.h"

#include "Platform/X11/Connection.h"

#include <xcb/composite.h>
#include <xcb/render.h>

#include <cmath>

namespace ulv::Capture {

namespace {

using X11::Connection;
using X11::Deadline;

// 16.16 fixed point, as Render's transforms take numbers.
xcb_render_fixed_t fixed(double v) { return static_cast<xcb_render_fixed_t>(std::lround(v * 65536.0)); }

struct Format {
    xcb_render_pictformat_t id = 0;
    xcb_render_directformat_t direct{};
    int depth = 0;
};

std::optional<Format> formatOf(const xcb_render_query_pict_formats_reply_t* formats, xcb_visualid_t visual) {
    xcb_render_pictformat_t id = 0;
    for (auto s = xcb_render_query_pict_formats_screens_iterator(formats); s.rem > 0 && !id; xcb_render_pictscreen_next(&s))
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem > 0 && !id; xcb_render_pictdepth_next(&d))
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem > 0; xcb_render_pictvisual_next(&v))
                if (v.data->visual == visual) {
                    id = v.data->format;
                    break;
                }
    if (!id) return std::nullopt;
    for (auto f = xcb_render_query_pict_formats_formats_iterator(formats); f.rem > 0; xcb_render_pictforminfo_next(&f))
        if (f.data->id == id) return Format{id, f.data->direct, f.data->depth};
    return std::nullopt;
}

std::uint32_t mask(std::uint16_t shift, std::uint16_t bits) { return static_cast<std::uint32_t>(bits) << shift; }

}  // namespace

std::variant<Image, std::string> scaledWindow(std::uint32_t window, int width, int height, Deadline deadline) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192) return std::string("the size asked is not one to picture");
    auto x = Connection::shared();
    if (!x) return std::string("there is no display");
    xcb_connection_t* c = x->raw();
    auto geometry = x->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(c, window), deadline);
    auto attributes = x->reply<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes(c, window), deadline);
    auto formats = x->reply<xcb_render_query_pict_formats_reply_t>(xcb_render_query_pict_formats(c), deadline);
    if (!geometry || !attributes) return std::string("the window is gone");
    if (!formats) return std::string("the server cannot scale pictures");
    auto format = formatOf(formats.get(), attributes->visual);
    if (!format) return std::string("its visual has no picture format");

    // Its own pixels when it is redirected; otherwise what the screen shows of it and its children.
    xcb_drawable_t from = window;
    xcb_pixmap_t named = 0;
    if (x->hasWindowPixmaps()) {
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        auto done = x->check(xcb_composite_name_window_pixmap_checked(c, window, pixmap), deadline);
        if (done && *done == 0) from = named = pixmap;
    }
    if (!named && attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::string("the window is not on screen");

    const xcb_render_picture_t source = xcb_generate_id(c);
    const std::uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_render_create_picture(c, source, from, format->id, named ? 0 : XCB_RENDER_CP_SUBWINDOW_MODE,
                              named ? nullptr : &includeInferiors);
    const xcb_render_transform_t scale{fixed(double(geometry->width) / width), 0, 0, 0,
                                       fixed(double(geometry->height) / height), 0, 0, 0, fixed(1)};
    xcb_render_set_picture_transform(c, source, scale);
    static constexpr char bilinear[] = "bilinear";
    xcb_render_set_picture_filter(c, source, sizeof bilinear - 1, bilinear, 0, nullptr);

    const xcb_pixmap_t small = xcb_generate_id(c);
    xcb_create_pixmap(c, static_cast<std::uint8_t>(format->depth), small, x->root(), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    const xcb_render_picture_t target = xcb_generate_id(c);
    xcb_render_create_picture(c, target, small, format->id, 0, nullptr);
    xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, source, XCB_NONE, target, 0, 0, 0, 0, 0, 0,
                         static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    auto image = x->reply<xcb_get_image_reply_t>(
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, small, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        deadline);
    xcb_render_free_picture(c, target);
    xcb_render_free_picture(c, source);
    xcb_free_pixmap(c, small);
    if (named) xcb_free_pixmap(c, named);
    xcb_flush(c);
    if (!image) return std::string("the server gave no picture in time");

    const auto& d = format->direct;
    const bool lsbFirst = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    auto made = converted(xcb_get_image_data(image.get()), static_cast<std::size_t>(xcb_get_image_data_length(image.get())),
                          width, height, mask(d.red_shift, d.red_mask), mask(d.green_shift, d.green_mask),
                          mask(d.blue_shift, d.blue_mask), format->depth, lsbFirst);
    if (!made) return std::string("its pixels are of a format that is not read");
    return std::move(*made);
}

}  // namespace ulv::Capture
