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
#include <vector>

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
    // A part of the picture (its pixel coordinates) known to hold opaque pixels alone; empty when
    // none is known.
    QRectF opaque{};
};

using Quad = std::array<QPointF, 4>;

// A quadrilateral of the target (corners in order) inside which a drawing overwrites every pixel
// whose centre it holds, and the heights it spans.
struct Hidden {
    Quad quad;
    double top, bottom;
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

// Where the drawing lays opaque samples alone, whatever is below: within its opaque part, drawn at
// full opacity. None when it has no such part or does not map.
std::optional<Hidden> hides(const Drawing& drawing);

// The target's area the drawing may touch; none when it does not map.
std::optional<QRectF> reach(const Drawing& drawing);

// Whether every pixel of `rect` in the premultiplied picture is opaque.
bool opaqueWithin(const QImage& picture, const QRect& rect);

// Draws within `clip` (target pixels); nothing when the drawing does not map. Pixels inside any of
// `hidden` (what drawings after it will cover) may be left undrawn.
void draw(QImage& target, const QRect& clip, const Drawing& drawing, Rows rows = {},
          const std::vector<Hidden>& hidden = {});

// The picture at half its size each way, each pixel the mean of a 2 × 2 block (an odd last row or
// column is averaged with transparency, as the picture ends inside it).
QImage halved(const QImage& picture);

}  // namespace ulv::PlaneMapper
