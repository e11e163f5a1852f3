// The start of every paint of the launch box's translucent windows: where a compositing manager
// blends, the window's pixels are made clear before anything is drawn over them, since the toolkit
// keeps what the last paint left.
#pragma once

#include <QPainter>

namespace ulv::zentrel {

inline void clearWhereBlending(QPainter& painter, const QRect& area, bool blends) {
    if (!blends) return;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace ulv::zentrel
