// Cascading new windows clear of other windows' title bars.
#include "CommonCore/Geometry/Cascade.h"

#include <algorithm>

namespace ulv::Cascade {

bool hides(const Rect& frame, const Rect& titleBarOf) {
    const Rect band(titleBarOf.minX(), titleBarOf.minY(), titleBarOf.width(), std::min(titleBarOf.height(), titleBar));
    if (!(band.width() > 0) || !(band.height() > 0)) return false;
    const std::optional<Rect> covered = band.intersection(frame);
    if (!covered) return false;
    return covered->width() * covered->height() >= mostOf * band.width() * band.height();
}

Point place(Rect frame, const std::vector<Rect>& avoiding, std::optional<Rect> within, int limit) {
    for (int attempt = 0; attempt < limit; ++attempt) {
        const bool clear = std::none_of(avoiding.begin(), avoiding.end(),
                                        [&](const Rect& other) { return hides(frame, other); });
        if (clear) return frame.origin;
        Rect moved = frame;
        moved.origin.x += step;
        moved.origin.y += step;
        if (within && (moved.maxX() > within->maxX() || moved.maxY() > within->maxY())) return frame.origin;
        frame = moved;
    }
    return frame.origin;
}

}  // namespace ulv::Cascade
