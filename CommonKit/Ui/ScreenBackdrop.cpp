// A whole screen's picture comes from the server as a few megabytes; its deadline allows for a busy
// machine. In the usual layout (blue in the lowest byte, 24 bits deep) the server's pixels are the
// toolkit's opaque format once their unused byte is set, and the picture keeps the reply's memory
// rather than a converted copy.
#include "CommonKit/Ui/ScreenBackdrop.h"

#include "Platform/Capture/Capture.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Reply.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <variant>

namespace ulv::ScreenBackdrop {

namespace {

constexpr double backdropSeconds = 2;

QImage imageOf(const Capture::Image& image) {
    return QImage(image.rgba.data(), image.width, image.height, 4 * image.width, QImage::Format_RGBA8888_Premultiplied)
        .copy();
}

xcb_connection_t* toolkitConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether the server's pixels of the screen are, but for their unused byte, those of the toolkit's
// opaque format: 32 bits a pixel, 24 deep, blue in the lowest byte, in this machine's byte order.
bool inToolkitLayout(xcb_connection_t* c, const xcb_screen_t& screen) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (std::endian::native != std::endian::little || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        screen.root_depth != 24)
        return false;
    bool wholeWords = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == 24) wholeWords = f.data->bits_per_pixel == 32;
    for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen.root_visual)
                return wholeWords && v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                       v.data->blue_mask == 0xff;
    return false;
}

QImage onScreenNow(const QRect& frame) {
    auto picture = Capture::ofScreen(Capture::Area{frame.x(), frame.y(), frame.width(), frame.height()},
                                     X11::Deadline::after(backdropSeconds));
    auto* got = std::get_if<Capture::Picture>(&picture);
    if (!got || got->area.width != frame.width() || got->area.height != frame.height()) return QImage();
    return imageOf(got->image);
}

}  // namespace

Taking::Taking(const QRect& frame) : frame_(frame) {
    if (frame.isEmpty()) return;
    xcb_connection_t* c = toolkitConnection();
    const std::shared_ptr<X11::Connection> shared = c ? X11::Connection::shared() : nullptr;
    const xcb_screen_t* screen = nullptr;
    if (c && shared && !xcb_connection_has_error(c))
        // The root's id is the same on every connection to the display.
        for (auto s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem > 0; xcb_screen_next(&s))
            if (s.data->root == shared->root()) screen = s.data;
    if (!screen || !inToolkitLayout(c, *screen)) {
        // Any other layout is read now, the usual way: still before a window shown after the asking.
        early_ = onScreenNow(frame);
        return;
    }
    connection_ = c;
    sequence_ = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(frame.x()),
                              static_cast<std::int16_t>(frame.y()), static_cast<std::uint16_t>(frame.width()),
                              static_cast<std::uint16_t>(frame.height()), ~0u)
                    .sequence;
    xcb_flush(c);
}

Taking::~Taking() {
    if (connection_ && !taken_) xcb_discard_reply(connection_, sequence_);
}

QImage Taking::take() {
    if (taken_) return QImage();
    taken_ = true;
    if (!connection_) return std::move(early_);
    // An error (a frame reaching past the screen) comes back as no reply.
    X11::Reply<xcb_get_image_reply_t> reply = X11::reply<xcb_get_image_reply_t>(
        connection_, xcb_get_image_cookie_t{sequence_}, X11::Deadline::after(backdropSeconds));
    const std::size_t pixels = static_cast<std::size_t>(frame_.width()) * static_cast<std::size_t>(frame_.height());
    if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < pixels * 4) return QImage();
    // A reply is one block of at least word alignment, its data a whole number of words in.
    auto* words = reinterpret_cast<std::uint32_t*>(xcb_get_image_data(reply.get()));
    for (std::size_t i = 0; i < pixels; ++i) words[i] |= 0xff000000u;
    xcb_get_image_reply_t* kept = reply.release();
    return QImage(reinterpret_cast<uchar*>(words), frame_.width(), frame_.height(), 4 * frame_.width(),
                  QImage::Format_RGB32, [](void* block) { std::free(block); }, kept);
}

QImage of(const QRect& frame) { return Taking(frame).take(); }

}  // namespace ulv::ScreenBackdrop
