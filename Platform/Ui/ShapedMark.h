// A mark on the screen with no compositor to blend it: a window of one colour, shaped to what it
// shows, that the server alone paints. It stands outside the window manager (so out of taskbars and
// pagers, never focused), takes no input (an empty input region, every click passes through), and
// is moved, reshaped and recoloured by single requests that wait for no answer, so following the
// pointer costs one request a frame and no painting by the program.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ulv::X11 {
class Connection;
}

namespace ulv {

class ShapedMark {
public:
    // A rectangle of whole pixels, top-left origin.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };

    // Made hidden; without a display it does nothing at all.
    ShapedMark();
    ~ShapedMark();
    ShapedMark(const ShapedMark&) = delete;
    ShapedMark& operator=(const ShapedMark&) = delete;

    // The window's number; 0 without a display.
    std::uint32_t window() const { return window_; }

    // Each part from 0 to 255.
    void setColour(int red, int green, int blue);
    // Where the window lies on the root (top-left coordinates), and the part of it that shows, in
    // the window's own coordinates.
    void setFrame(const Box& frame);
    void setShape(const std::vector<Box>& shows);
    // Shown above every other window, or taken off the screen.
    void show();
    void hide();
    // Above every window again.
    void raise();
    bool isShown() const { return shown_; }

private:
    void flush();

    std::shared_ptr<X11::Connection> x_;
    std::uint32_t window_ = 0;
    Box frame_{0, 0, 1, 1};
    std::uint32_t pixel_ = 0;
    bool shown_ = false;
};

}  // namespace ulv
