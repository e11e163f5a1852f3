// Draws a picture through a projective map straight into a 32-bit image: every target pixel whose
// centre falls on the picture is sampled there (bilinear, perspective-correct) and laid over what is
// below. The raster engine takes a generic path for such maps that costs many times more per pixel
// and rasterizes every edge with coverage; here the picture's own edges come out smooth because the
// samples fade into transparency over the half pixel beyond them. Used by the layer painter for
// turned and tilted planes; main thread or any one thread per target.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <array>
#include <optional>

namespace ulv::PlaneMapper {

// The targets drawn into directly: opaque or premultiplied 32-bit pixels.
bool canDrawOn(const QImage& target);

struct Drawing {
    // Premultiplied ARGB pixels.
    const QImage* picture = nullptr;
    // The picture's extent in its pixel coordinates (it may end inside its last column or row).
    QRectF whole;
    // What of it is drawn, within `whole`; where its edge lies on `whole`'s, the edge is smoothed.
    QRectF part;
    // From the picture's pixel coordinates (0, 0 the first pixel's corner) to the target's.
    QTransform toTarget;
    double opacity = 1;
    // A premultiplied colour laid over the picture wherever it is drawn (a shade); 0 for none.
    unsigned tint = 0;
};

// A rectangle's corners (top left, top right, bottom right, bottom left) through a projective map;
// none when one lies behind the eye.
std::optional<std::array<QPointF, 4>> corners(const QRectF& rect, const QTransform& map);

// Whether the drawing can be mapped: its picture is premultiplied, its map can be inverted and
// keeps the whole part in front of the eye. Otherwise the caller draws it another way.
bool maps(const Drawing& drawing);

// The target's rows a call draws: those in stripe `stripe` of `of`, the rows taken in stripes of
// eight, so that callers on several threads can share one drawing between them.
struct Rows {
    int stripe = 0;
    int of = 1;
};

// Draws within `clip` (target pixels); nothing when the drawing does not map.
void draw(QImage& target, const QRect& clip, const Drawing& drawing, Rows rows = {});

// The picture at half its size each way, each pixel the mean of a 2 × 2 block (an odd last row or
// column is averaged with transparency, as the picture ends inside it).
QImage halved(const QImage& picture);

}  // namespace ulv::PlaneMapper
