// Scaling on the server with the Render extension: a picture of the window's pixmap (or of the
// window with what it includes) under a scaling transform, composited into a small pixmap that is
// then read.
#include "Platform/Capture/Scaled.h"

#include "Platform/Capture/PixelRead.h"
#include "Platform/X11/Connection.h"

#include <xcb/composite.h>
#include <xcb/render.h>

#include <algorithm>
#include <cmath>
#include <map>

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

// What a window's pixels are read from: its own pixmap when it is redirected (named here, freed by
// the caller), else the window itself with what it includes, which needs it on screen.
struct Drawn {
    xcb_drawable_t from = 0;
    xcb_pixmap_t named = 0;
};

std::optional<Drawn> drawnFrom(Connection& x, xcb_window_t window, const xcb_get_window_attributes_reply_t& attributes,
                               Deadline deadline) {
    Drawn d{window, 0};
    if (x.hasWindowPixmaps() && attributes.map_state == XCB_MAP_STATE_VIEWABLE) {
        const xcb_pixmap_t pixmap = xcb_generate_id(x.raw());
        auto done = x.check(xcb_composite_name_window_pixmap_checked(x.raw(), window, pixmap), deadline);
        if (done && *done == 0) d.from = d.named = pixmap;
    }
    if (!d.named && attributes.map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    return d;
}

// A picture to read `d` through: filtered bilinearly, under the transform that maps the target's
// pixels onto the source's.
xcb_render_picture_t sourcePicture(Connection& x, const Drawn& d, const Format& format, const xcb_render_transform_t& transform) {
    xcb_connection_t* c = x.raw();
    const xcb_render_picture_t source = xcb_generate_id(c);
    const std::uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_render_create_picture(c, source, d.from, format.id, d.named ? 0 : XCB_RENDER_CP_SUBWINDOW_MODE,
                              d.named ? nullptr : &includeInferiors);
    xcb_render_set_picture_transform(c, source, transform);
    static constexpr char bilinear[] = "bilinear";
    xcb_render_set_picture_filter(c, source, sizeof bilinear - 1, bilinear, 0, nullptr);
    return source;
}

// The small pixmap's pixels, read and converted; the pixmap is the caller's.
std::variant<Image, std::string> readBack(Connection& x, xcb_pixmap_t small, int width, int height, const Format& format,
                                          Deadline deadline) {
    const auto& d = format.direct;
    return readPixels(x, small, Area{0, 0, width, height},
                      Layout{mask(d.red_shift, d.red_mask), mask(d.green_shift, d.green_mask), mask(d.blue_shift, d.blue_mask),
                             format.depth},
                      deadline);
}

// The picture format of 8 bits each of alpha, red, green and blue, which every Render server has.
std::optional<Format> argb32(const xcb_render_query_pict_formats_reply_t* formats) {
    for (auto f = xcb_render_query_pict_formats_formats_iterator(formats); f.rem > 0; xcb_render_pictforminfo_next(&f)) {
        const auto& d = f.data->direct;
        if (f.data->type == XCB_RENDER_PICT_TYPE_DIRECT && f.data->depth == 32 && d.alpha_mask == 0xff &&
            d.alpha_shift == 24 && d.red_mask == 0xff && d.red_shift == 16 && d.green_mask == 0xff && d.green_shift == 8 &&
            d.blue_mask == 0xff && d.blue_shift == 0)
            return Format{f.data->id, d, 32};
    }
    return std::nullopt;
}

// The server's picture formats, asked once a connection: they do not change while it lasts.
struct Formats {
    X11::Reply<xcb_render_query_pict_formats_reply_t> reply;
};

std::shared_ptr<Formats> formatsOf(Connection& x, Deadline deadline) {
    if (auto kept = x.kept<Formats>([] { return std::shared_ptr<Formats>(); })) return kept;
    // Asked outside the connection's kept values, which other threads' deadlines wait on.
    auto reply = x.reply<xcb_render_query_pict_formats_reply_t>(xcb_render_query_pict_formats(x.raw()), deadline);
    if (!reply) return nullptr;
    auto made = std::make_shared<Formats>(Formats{std::move(reply)});
    return x.kept<Formats>([&] { return made; });
}

bool sizeToPicture(int width, int height) { return width >= 1 && height >= 1 && width <= 8192 && height <= 8192; }

}  // namespace

std::variant<Image, std::string> scaledWindow(std::uint32_t window, int width, int height, Deadline deadline) {
    if (!sizeToPicture(width, height)) return std::string("the size asked is not one to picture");
    auto x = Connection::shared();
    if (!x) return std::string("there is no display");
    xcb_connection_t* c = x->raw();
    const auto formats = formatsOf(*x, deadline);
    if (!formats) return std::string("the server cannot scale pictures");
    // Every question goes out at once, the naming of its own pixels with them: one round trip, not
    // three. The naming goes first, so that the replies after it tell whether it worked. Named
    // pixels that are not taken are given back.
    const xcb_pixmap_t pixmap = x->hasWindowPixmaps() ? xcb_generate_id(c) : 0;
    std::optional<xcb_void_cookie_t> namingAsked;
    if (pixmap) namingAsked = xcb_composite_name_window_pixmap_checked(c, window, pixmap);
    const auto geometryAsked = xcb_get_geometry(c, window);
    const auto attributesAsked = xcb_get_window_attributes(c, window);
    auto geometry = x->reply<xcb_get_geometry_reply_t>(geometryAsked, deadline);
    auto attributes = x->reply<xcb_get_window_attributes_reply_t>(attributesAsked, deadline);
    const std::optional<int> naming = namingAsked ? x->check(*namingAsked, deadline) : std::nullopt;
    const bool named = naming && *naming == 0;
    const auto refused = [&](const char* why) {
        if (named) xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
        return std::variant<Image, std::string>(std::string(why));
    };
    if (!geometry || !attributes) return refused("the window is gone");
    auto format = formatOf(formats->reply.get(), attributes->visual);
    if (!format) return refused("its visual has no picture format");

    // Its own pixels when it is redirected; otherwise what the screen shows of it and its children.
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) return refused("the window is not on screen");
    const Drawn drawn = named ? Drawn{pixmap, pixmap} : Drawn{window, 0};
    const xcb_render_transform_t scale{fixed(double(geometry->width) / width), 0, 0, 0,
                                       fixed(double(geometry->height) / height), 0, 0, 0, fixed(1)};
    const xcb_render_picture_t source = sourcePicture(*x, drawn, *format, scale);

    const xcb_pixmap_t small = xcb_generate_id(c);
    xcb_create_pixmap(c, static_cast<std::uint8_t>(format->depth), small, x->root(), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    const xcb_render_picture_t target = xcb_generate_id(c);
    xcb_render_create_picture(c, target, small, format->id, 0, nullptr);
    xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, source, XCB_NONE, target, 0, 0, 0, 0, 0, 0,
                         static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    auto image = readBack(*x, small, width, height, *format, deadline);
    xcb_render_free_picture(c, target);
    xcb_render_free_picture(c, source);
    xcb_free_pixmap(c, small);
    if (drawn.named) xcb_free_pixmap(c, drawn.named);
    xcb_flush(c);
    return image;
}

std::variant<Image, std::string> scaledWindows(const std::vector<std::uint32_t>& windows, Area region, int width,
                                               int height, Deadline deadline) {
    if (!sizeToPicture(width, height) || region.width < 1 || region.height < 1)
        return std::string("the size asked is not one to picture");
    auto x = Connection::shared();
    if (!x) return std::string("there is no display");
    xcb_connection_t* c = x->raw();
    // Every question first, the answers after: one round trip for all the windows.
    const auto formats = formatsOf(*x, deadline);
    auto treeAsked = xcb_query_tree(c, x->root());
    std::vector<xcb_get_geometry_cookie_t> geometriesAsked;
    std::vector<xcb_get_window_attributes_cookie_t> attributesAsked;
    for (std::uint32_t w : windows) {
        geometriesAsked.push_back(xcb_get_geometry(c, w));
        attributesAsked.push_back(xcb_get_window_attributes(c, w));
    }
    auto tree = x->reply<xcb_query_tree_reply_t>(treeAsked, deadline);
    struct Asked {
        X11::Reply<xcb_get_geometry_reply_t> geometry;
        X11::Reply<xcb_get_window_attributes_reply_t> attributes;
    };
    std::map<std::uint32_t, Asked> asked;
    for (std::size_t i = 0; i < windows.size(); ++i)
        asked.emplace(windows[i], Asked{x->reply<xcb_get_geometry_reply_t>(geometriesAsked[i], deadline),
                                        x->reply<xcb_get_window_attributes_reply_t>(attributesAsked[i], deadline)});
    if (!tree) return std::string("the server did not say how its windows are stacked");
    if (!formats) return std::string("the server cannot scale pictures");
    auto target = argb32(formats->reply.get());
    if (!target) return std::string("the server has no picture format with alpha");

    const xcb_pixmap_t small = xcb_generate_id(c);
    xcb_create_pixmap(c, 32, small, x->root(), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    const xcb_render_picture_t picture = xcb_generate_id(c);
    xcb_render_create_picture(c, picture, small, target->id, 0, nullptr);
    const xcb_rectangle_t whole{0, 0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
    xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_SRC, picture, xcb_render_color_t{0, 0, 0, 0}, 1, &whole);

    const double sx = double(region.width) / width, sy = double(region.height) / height;
    std::vector<xcb_pixmap_t> named;
    int drawnCount = 0;
    // The root's children come bottom first: each window drawn over the ones below it.
    const xcb_window_t* stacked = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto found = asked.find(stacked[i]);
        if (found == asked.end() || !found->second.geometry || !found->second.attributes) continue;
        const auto& g = *found->second.geometry;
        auto format = formatOf(formats->reply.get(), found->second.attributes->visual);
        auto drawn = format ? drawnFrom(*x, stacked[i], *found->second.attributes, deadline) : std::nullopt;
        if (!drawn) continue;
        if (drawn->named) named.push_back(drawn->named);
        // A window's pixmap holds its border too; the window itself begins inside it.
        const int left = g.x + (drawn->named ? 0 : g.border_width), top = g.y + (drawn->named ? 0 : g.border_width);
        const int across = drawn->named ? g.width + 2 * g.border_width : g.width;
        const int down = drawn->named ? g.height + 2 * g.border_width : g.height;
        // Where it lies in the picture, in whole pixels that its edges touch.
        const int x0 = std::max(0, static_cast<int>(std::floor((left - region.x) / sx)));
        const int y0 = std::max(0, static_cast<int>(std::floor((top - region.y) / sy)));
        const int x1 = std::min(width, static_cast<int>(std::ceil((left + across - region.x) / sx)));
        const int y1 = std::min(height, static_cast<int>(std::ceil((top + down - region.y) / sy)));
        if (x0 >= x1 || y0 >= y1) continue;
        const xcb_render_transform_t transform{fixed(sx), 0, fixed(region.x - left), 0, fixed(sy), fixed(region.y - top),
                                               0, 0, fixed(1)};
        const xcb_render_picture_t source = sourcePicture(*x, *drawn, *format, transform);
        xcb_render_composite(c, XCB_RENDER_PICT_OP_OVER, source, XCB_NONE, picture, static_cast<std::int16_t>(x0),
                             static_cast<std::int16_t>(y0), 0, 0, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                             static_cast<std::uint16_t>(x1 - x0), static_cast<std::uint16_t>(y1 - y0));
        xcb_render_free_picture(c, source);
        ++drawnCount;
    }
    auto image = drawnCount ? readBack(*x, small, width, height, *target, deadline)
                            : std::variant<Image, std::string>(std::string("none of the windows is on screen"));
    xcb_render_free_picture(c, picture);
    xcb_free_pixmap(c, small);
    for (xcb_pixmap_t p : named) xcb_free_pixmap(c, p);
    xcb_flush(c);
    return image;
}

}  // namespace ulv::Capture
