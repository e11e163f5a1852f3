// A whole screen's picture comes from the server as a few megabytes; its deadline allows for a busy
// machine.
#include "CommonKit/Ui/ScreenBackdrop.h"

#include "Platform/Capture/Capture.h"

#include <variant>

namespace ulv::ScreenBackdrop {

namespace {
constexpr double backdropSeconds = 2;
}

QImage of(const QRect& frame) {
    auto taken = Capture::ofScreen(Capture::Area{frame.x(), frame.y(), frame.width(), frame.height()},
                                   X11::Deadline::after(backdropSeconds));
    auto* picture = std::get_if<Capture::Picture>(&taken);
    if (!picture || picture->area.width != frame.width() || picture->area.height != frame.height()) return QImage();
    const Capture::Image& image = picture->image;
    return QImage(image.rgba.data(), image.width, image.height, 4 * image.width, QImage::Format_RGBA8888_Premultiplied)
        .copy();
}

}  // namespace ulv::ScreenBackdrop
