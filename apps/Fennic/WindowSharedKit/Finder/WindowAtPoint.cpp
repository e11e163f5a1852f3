// Walking the list front to back from the hit window: own overlays passed over, blocking layers
// ending the search, small windows skipped, and each candidate's application asked.
#include "WindowSharedKit/Finder/WindowAtPoint.h"

#include <algorithm>
#include <set>

namespace ulv::WindowAtPoint {

bool isBlocking(std::int64_t layer) {
    return std::find(blockingLayers.begin(), blockingLayers.end(), layer) != blockingLayers.end();
}

Found find(Point at, const std::vector<ListedWindow>& windows, std::optional<std::uint32_t> hit, std::int32_t ownPID,
           Size least, const Test& alsoCounts, const Test& ownIsMovable, const Test& isOverlay, const Ask& ask) {
    auto start = windows.begin();
    if (hit) {
        auto named = std::find_if(windows.begin(), windows.end(), [&](const ListedWindow& w) { return w.number == *hit; });
        if (named != windows.end()) start = named;
    }
    std::set<std::int32_t> asked;
    for (auto it = start; it != windows.end(); ++it) {
        const ListedWindow& w = *it;
        if (!w.bounds.contains(at)) continue;
        if (w.pid == ownPID) {
            if (isOverlay(w)) continue;
            if (movableLayers.contains(w.layer)) return ownIsMovable(w) ? Found::own(w) : Found::nothing();
            if (isBlocking(w.layer)) return Found::nothing();
            continue;
        }
        if (!movableLayers.contains(w.layer) && !alsoCounts(w)) {
            if (isBlocking(w.layer)) return Found::nothing();
            continue;
        }
        if (w.bounds.width() < least.width || w.bounds.height() < least.height) continue;
        if (!asked.contains(w.pid)) {
            if (asked.size() >= mostAppsAsked) return Found::nothing();
            asked.insert(w.pid);
        }
        switch (ask(w)) {
        case Answer::isWindow: return Found::window(w);
        case Answer::noAnswer: return Found::nothing();
        case Answer::isNotWindow: break;
        }
    }
    return Found::nothing();
}

}  // namespace ulv::WindowAtPoint
