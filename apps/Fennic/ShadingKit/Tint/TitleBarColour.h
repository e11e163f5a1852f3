// The colour of a window's title bar, for its strip: a band of the bar clear of its buttons, the
// band's most common colour.
#pragma once

#include "Platform/Capture/Capture.h"

#include <QColor>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace ulv {

class SerialQueue;

namespace TitleBarColour {

// The sample every band is stretched into before its colours are counted.
inline constexpr int sampleWidth = 256;
inline constexpr int sampleHeight = 16;
// A pixel counts only when it is more opaque than this.
inline constexpr int leastAlpha = 200;

// The band of an image of a window `height` points tall, in the image's pixels: from 80 points in
// to 10 points before the right edge, 3 to 24 points below the top; for a window too narrow to
// leave 20 points so, its middle 80 %. Widened to whole pixels.
Capture::Area band(int imageWidth, int imageHeight, double height);

// The most common colour of the band (colours grouped by the top 5 bits of each channel, the
// winning group's average); none when the band lies outside the image or no pixel is opaque enough.
std::optional<QColor> colour(const Capture::Image& image, double height);

// What the window's title bar shows: the window manager's frame above the window where it has
// one, else the window's own top. None when the window is not on screen or smaller than a point;
// the problem, as a clause, when it could not be captured. Blocks on the server; any thread.
std::variant<std::optional<QColor>, std::string> capture(std::uint32_t window);

// Captures on a queue of its own and gives the colour, or none, on the main thread; a problem is
// logged, and gives none.
void read(std::uint32_t window, std::function<void(std::optional<QColor>)> completion);

// The queue the reads run on, made on first use; stopped with the program's life, after its main loop.
SerialQueue& queue();
void stop();

}  // namespace TitleBarColour
}  // namespace ulv
