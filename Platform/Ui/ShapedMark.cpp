// Making the mark's window on the process's shared connection, with the screen's own visual so that
// its background pixel is the colour, and shaping it through the shape extension.
#include "Platform/Ui/ShapedMark.h"

#include "Platform/Ui/UiWindow.h"
#include "Platform/X11/Connection.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>

namespace ulv {

namespace {

// The screen of the connection's root.
const xcb_screen_t* screenOf(xcb_connection_t* c, xcb_window_t root) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        if (it.data->root == root) return it.data;
    return nullptr;
}

const xcb_visualtype_t* visualOf(const xcb_screen_t& screen) {
    for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen.root_visual) return v.data;
    return nullptr;
}

// A part (0 to 255) placed in the bits of its mask.
std::uint32_t inMask(int part, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & (1u << shift))) ++shift;
    const std::uint32_t top = mask >> shift;
    return (std::uint32_t(std::clamp(part, 0, 255)) * top / 255) << shift;
}

}  // namespace

ShapedMark::ShapedMark() : x_(X11::Connection::shared()) {
    if (!x_) return;
    xcb_connection_t* c = x_->raw();
    const xcb_screen_t* screen = screenOf(c, x_->root());
    if (!screen) return;
    window_ = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, x_->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    // No input region: the pointer is never over the mark, and clicks go to what lies below.
    UiWindow::shapeToNothing(c, window_);
    flush();
}

ShapedMark::~ShapedMark() {
    if (!window_ || !x_) return;
    xcb_destroy_window(x_->raw(), window_);
    flush();
}

void ShapedMark::flush() {
    if (x_) xcb_flush(x_->raw());
}

void ShapedMark::setColour(int red, int green, int blue) {
    if (!window_) return;
    const xcb_screen_t* screen = screenOf(x_->raw(), x_->root());
    const xcb_visualtype_t* visual = screen ? visualOf(*screen) : nullptr;
    if (!visual) return;
    const std::uint32_t pixel =
        inMask(red, visual->red_mask) | inMask(green, visual->green_mask) | inMask(blue, visual->blue_mask);
    if (pixel == pixel_) return;
    pixel_ = pixel;
    xcb_change_window_attributes(x_->raw(), window_, XCB_CW_BACK_PIXEL, &pixel);
    // The new background shows once the window is painted again.
    xcb_clear_area(x_->raw(), 0, window_, 0, 0, 0, 0);
    flush();
}

void ShapedMark::setFrame(const Box& frame) {
    if (!window_) return;
    const Box to{frame.x, frame.y, std::max(1, frame.width), std::max(1, frame.height)};
    if (to == frame_) return;
    std::uint32_t values[4];
    std::uint16_t mask = 0;
    int n = 0;
    if (to.x != frame_.x || to.y != frame_.y) {
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values[n++] = std::uint32_t(to.x);
        values[n++] = std::uint32_t(to.y);
    }
    if (to.width != frame_.width || to.height != frame_.height) {
        mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        values[n++] = std::uint32_t(to.width);
        values[n++] = std::uint32_t(to.height);
    }
    frame_ = to;
    xcb_configure_window(x_->raw(), window_, mask, values);
    flush();
}

void ShapedMark::setShape(const std::vector<Box>& shows) {
    if (!window_) return;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(shows.size());
    for (const Box& b : shows)
        rects.push_back(xcb_rectangle_t{std::int16_t(b.x), std::int16_t(b.y), std::uint16_t(b.width), std::uint16_t(b.height)});
    xcb_shape_rectangles(x_->raw(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0,
                         std::uint32_t(rects.size()), rects.data());
    flush();
}

void ShapedMark::show() {
    if (!window_ || shown_) return;
    shown_ = true;
    xcb_map_window(x_->raw(), window_);
    raise();
}

void ShapedMark::hide() {
    if (!window_ || !shown_) return;
    shown_ = false;
    xcb_unmap_window(x_->raw(), window_);
    flush();
}

void ShapedMark::raise() {
    if (!window_ || !shown_) return;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x_->raw(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    flush();
}

}  // namespace ulv
