// Cutting the title band out of a capture of the window's top, counting its colours in 32 levels
// a channel, and reading captures off the main thread.
#include "ShadingKit/Tint/TitleBarColour.h"

#include "CommonKit/Life/Log.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Runtime/ProcessWide.h"
#include "Platform/X11/Connection.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ulv::TitleBarColour {

namespace {

// The band, in points of the window.
constexpr double bandLeft = 80;
constexpr double bandRightMargin = 10;
constexpr double bandTop = 3;
constexpr double bandHeight = 21;
constexpr double narrowestBand = 20;
constexpr double narrowLeftShare = 0.1;
constexpr double narrowWidthShare = 0.8;
// Nothing of the bar lies lower than the band's bottom, so no more is captured.
constexpr int deepestRow = static_cast<int>(bandTop + bandHeight);

// A capture has this long; later than the shader's wait, so that a late colour still tints.
constexpr double patience = 2.0;

struct Bucket {
    std::uint64_t count = 0;
    std::uint64_t red = 0, green = 0, blue = 0;
};

}  // namespace

Capture::Area band(int imageWidth, int imageHeight, double height) {
    const double scale = height > 0 ? imageHeight / height : 1;
    double x = bandLeft * scale;
    double width = imageWidth - (bandLeft + bandRightMargin) * scale;
    if (width < narrowestBand * scale) {
        x = narrowLeftShare * imageWidth;
        width = narrowWidthShare * imageWidth;
    }
    const double y = bandTop * scale;
    const double h = bandHeight * scale;
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    return Capture::Area{left, top, static_cast<int>(std::ceil(x + width)) - left,
                         static_cast<int>(std::ceil(y + h)) - top};
}

std::optional<QColor> colour(const Capture::Image& image, double height) {
    const Capture::Area b = band(image.width, image.height, height);
    // Cut out of the image: what of the band lies inside it.
    const int left = std::max(b.x, 0), top = std::max(b.y, 0);
    const int right = std::min(b.x + b.width, image.width), bottom = std::min(b.y + b.height, image.height);
    if (right <= left || bottom <= top) return std::nullopt;
    const int w = right - left, h = bottom - top;

    std::unordered_map<std::uint32_t, Bucket> buckets;
    for (int sy = 0; sy < sampleHeight; ++sy) {
        // Stretched without interpolation: each sample pixel takes the pixel under its centre.
        const int y = top + std::min(h - 1, static_cast<int>((sy + 0.5) * h / sampleHeight));
        for (int sx = 0; sx < sampleWidth; ++sx) {
            const int x = left + std::min(w - 1, static_cast<int>((sx + 0.5) * w / sampleWidth));
            const std::uint8_t* p = image.pixel(x, y);
            if (p[3] <= leastAlpha) continue;
            const std::uint32_t key = (std::uint32_t{p[0]} >> 3) << 10 | (std::uint32_t{p[1]} >> 3) << 5 | p[2] >> 3;
            Bucket& bucket = buckets[key];
            ++bucket.count;
            bucket.red += p[0];
            bucket.green += p[1];
            bucket.blue += p[2];
        }
    }
    if (buckets.empty()) return std::nullopt;
    const Bucket* best = nullptr;
    for (const auto& [key, bucket] : buckets)
        if (!best || bucket.count > best->count) best = &bucket;
    const double n = 255.0 * static_cast<double>(best->count);
    return QColor::fromRgbF(static_cast<float>(best->red / n), static_cast<float>(best->green / n),
                            static_cast<float>(best->blue / n), 1.0f);
}

std::variant<std::optional<QColor>, std::string> capture(std::uint32_t window) {
    auto x = X11::Connection::shared();
    if (!x) return std::string("there is no display");
    const auto deadline = X11::Deadline::after(patience);
    // The first step towards the frame is asked with the window's facts, in the same round trip.
    const auto treeAsked = xcb_query_tree(x->raw(), window);
    auto facts = WindowReader::facts(*x, {window}, deadline);
    auto tree = x->reply<xcb_query_tree_reply_t>(treeAsked, deadline);
    // Only a window on screen is captured: one that is shown (a window on another desktop is not)
    // and not minimized.
    if (facts.empty() || !facts.front() || !facts.front()->viewable || facts.front()->states.hidden) return std::nullopt;
    if (facts.front()->client.width < 1 || facts.front()->client.height < 1) return std::nullopt;
    if (!tree) return std::string("its frame could not be found");
    std::optional<xcb_window_t> frame = window;
    if (tree->parent != x->root() && tree->parent != XCB_NONE) frame = WindowReader::frameOf(*x, tree->parent, deadline);
    if (!frame) return std::string("its frame could not be found");

    const FrameExtents& e = facts.front()->extents;
    const int clientWidth = static_cast<int>(facts.front()->client.width);
    const int clientHeight = static_cast<int>(facts.front()->client.height);
    // The window manager's title bar is the frame's top; a window that draws its own bar is taken
    // from its own top, where it stands inside whatever frame it has.
    Capture::Area area;
    if (e.top > 0 && *frame != window)
        area = Capture::Area{0, 0, clientWidth + static_cast<int>(e.left + e.right),
                             std::min(static_cast<int>(e.top), deepestRow)};
    else
        area = Capture::Area{*frame != window ? static_cast<int>(e.left) : 0, 0, clientWidth,
                             std::min(clientHeight, deepestRow)};
    auto picture = Capture::ofWindow(*frame, area, deadline);
    if (auto* problem = std::get_if<std::string>(&picture)) return std::move(*problem);
    const Capture::Image& image = std::get<Capture::Picture>(picture).image;
    return colour(image, image.height);
}

SerialQueue& queue() {
    static ProcessWide<SerialQueue> once("com.quembly.fennic.title-bar-colours");
    return *once;
}

void stop() { queue().stop(); }

void read(std::uint32_t window, std::function<void(std::optional<QColor>)> completion) {
    queue().async([window, completion = std::move(completion)] {
        std::optional<QColor> found;
        auto captured = capture(window);
        if (auto* problem = std::get_if<std::string>(&captured))
            Log::write(LogMessage("the title bar's colour could not be read: ", privately(*problem),
                                  ": the strip is not tinted"),
                       "Shading");
        else
            found = std::get<std::optional<QColor>>(captured);
        MainQueue::post([completion, found] { completion(found); });
    });
}

}  // namespace ulv::TitleBarColour
