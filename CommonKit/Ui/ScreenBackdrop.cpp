// A whole screen's picture comes from the server as a few megabytes; its deadline allows for a busy
// machine. In the usual layout (blue in the lowest byte, 24 bits deep) the server's pixels are the
// toolkit's opaque format once their unused byte is set.
#include "CommonKit/Ui/ScreenBackdrop.h"

#include "Platform/Capture/Capture.h"
#include "Platform/Capture/PixelRead.h"
#include "Platform/Ui/UiWindow.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Reply.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <variant>

namespace ulv::ScreenBackdrop {

namespace {

constexpr double backdropSeconds = 2;

QImage imageOf(const Capture::Image& image) {
    return QImage(image.rgba.data(), image.width, image.height, 4 * image.width, QImage::Format_RGBA8888_Premultiplied)
        .copy();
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

// A picture's memory to write a new one into, with where to write it: the last one's once nobody
// holds it any more, since a few megabytes fresh from the system cost more in first touches than the
// copy itself. Nobody reads the memory until the picture is handed on.
std::pair<QImage, std::uint32_t*> reusable(int width, int height) {
    static std::mutex lock;
    static QImage spare;
    std::lock_guard<std::mutex> guard(lock);
    if (spare.size() != QSize(width, height) || !spare.isDetached()) spare = QImage(width, height, QImage::Format_RGB32);
    if (spare.isNull()) return {QImage(), nullptr};
    auto* bits = reinterpret_cast<std::uint32_t*>(spare.bits());  // held by nobody else: written in place
    return {spare, bits};
}

}  // namespace

Taking::Taking(const QRect& frame) : frame_(frame) {
    if (frame.isEmpty()) return;
    xcb_connection_t* c = UiWindow::toolkitConnection();
    std::shared_ptr<X11::Connection> shared = c ? X11::Connection::shared() : nullptr;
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
    // Asked on the shared connection, whose replies nothing else on the main thread waits behind, and
    // read on a thread of its own while a window shown next maps.
    const auto deadline = X11::Deadline::after(backdropSeconds);
    auto ask = std::make_shared<Capture::PixelAsk>(
        *shared, screen->root, Capture::Area{frame.x(), frame.y(), frame.width(), frame.height()}, screen->root_depth,
        deadline);
    const int width = frame.width(), height = frame.height();
    read_ = std::async(std::launch::async, [shared, ask, width, height] {
        QImage image;
        const std::size_t pixels = std::size_t(width) * std::size_t(height);
        (void)ask->read([&](const std::uint8_t* data, std::size_t length) {
            if (length < pixels * 4) return;
            auto [made, to] = reusable(width, height);
            if (!to) return;
            for (std::size_t i = 0; i < pixels; ++i) {
                std::uint32_t word;
                std::memcpy(&word, data + 4 * i, 4);
                to[i] = word | 0xff000000u;
            }
            image = std::move(made);
        });
        return image;
    });
}

Taking::~Taking() = default;

QImage Taking::take() {
    if (taken_) return QImage();
    taken_ = true;
    if (!read_.valid()) return std::move(early_);
    return read_.get();
}

QImage of(const QRect& frame) { return Taking(frame).take(); }

}  // namespace ulv::ScreenBackdrop
