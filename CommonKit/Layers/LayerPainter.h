// Paints a layer tree with QPainter on the raster engine. A flat layer under a 4 × 4 transform with
// perspective is an exact projective map of the plane, so each layer draws through the QTransform of
// its whole transform; the tree's bottom-left coordinates are flipped here, once. Sublayers of a
// layer that keeps depth are drawn back to front by their depth; every other layer flattens its
// sublayers into its plane, in their order.
#pragma once

#include "CommonKit/Layers/Layer.h"

#include <QPainter>
#include <QTransform>

namespace ulv {

namespace LayerPainter {

// Paints `root` (whose parent space is a view of `height` points, origin bottom left) as it presents
// itself at `now`.
void paint(QPainter& painter, const Layer& root, double height, double now);

// The QTransform a layer's own plane (z = 0) is drawn through, from the full transform of its points
// (row vectors) into the view.
QTransform planeMap(const Transform3D& toView);

// A layer's transform from its own coordinates into those of the tree's root (bottom left, y up),
// with every ancestor as presented at `now`; the painter draws the layer through exactly this.
Transform3D toRoot(const Layer& layer, double now);

// The layer's corners (lower left, lower right, upper right, upper left of its bounds) in the root's
// coordinates, as drawn at `now`.
std::array<Point, 4> corners(const Layer& layer, double now);

// Pictures of planes that layers of one look share, kept across frames up to a cap of bytes (the
// least recently used let go first).
struct Shared {
    std::size_t pictures = 0;
    qsizetype bytes = 0;
    qsizetype cap = 0;
};
inline constexpr qsizetype sharedPicturesCap = qsizetype(48) << 20;
Shared shared();
void setSharedCap(qsizetype bytes);

}  // namespace LayerPainter

}  // namespace ulv
