// Finding a previous run's windows again, and when to stop looking.
#include "ShadingCore/Record/Recovery.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "ShadingCore/Watch/ShadedWindows.h"

#include <algorithm>
#include <cmath>

namespace ulv::Recovery {

namespace {

using ShadedWindows::isNear;
using ShadedWindows::tolerance;

bool isSameSize(const Rect& frame, Size size) {
    return std::abs(frame.width() - size.width) <= tolerance && std::abs(frame.height() - size.height) <= tolerance;
}

Point centre(const Rect& display) {
    return Point{display.minX() + display.width() / 2, display.minY() + display.height() / 2};
}

// The first candidate with a frame of the recorded size that `qualifies` and sits at the recorded
// spot (any spot, when none was recorded) or at a display's parking spot.
template <typename Qualifies>
std::optional<std::size_t> firstAtItsSpot(Size size, std::optional<Point> parkedAt, const std::vector<Candidate>& among,
                                          const std::vector<Rect>& displays, Qualifies&& qualifies) {
    for (std::size_t i = 0; i < among.size(); ++i) {
        const auto& frame = among[i].frame;
        if (!frame || !isSameSize(*frame, size) || !qualifies(*frame)) continue;
        if (!parkedAt || isNear(Point{frame->minX(), frame->minY()}, *parkedAt) || isAtParkingSpot(*frame, displays))
            return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> match(std::optional<std::uint32_t> number, Size size, std::optional<Point> parkedAt,
                                 const std::vector<Candidate>& among, const std::vector<Rect>& displays) {
    if (number) {
        // The number alone would let a record name any window at all: the window must also be of the
        // size it was rolled up at.
        for (std::size_t i = 0; i < among.size(); ++i)
            if (among[i].number == number && among[i].frame && isSameSize(*among[i].frame, size)) return i;
        const bool anyNumbered =
            std::any_of(among.begin(), among.end(), [](const Candidate& c) { return c.number.has_value(); });
        if (among.empty() || anyNumbered) return std::nullopt;
    }
    return firstAtItsSpot(size, parkedAt, among, displays,
                          [&](const Rect& frame) { return OffScreen::isOutOfSight(frame, displays); });
}

std::optional<std::size_t> matchParked(Size size, Point parkedAt, const std::vector<Candidate>& among,
                                       const std::vector<Rect>& displays) {
    return firstAtItsSpot(size, parkedAt, among, displays, [](const Rect&) { return true; });
}

bool isAtParkingSpot(const Rect& frame, const std::vector<Rect>& displays) {
    const Point origin{frame.minX(), frame.minY()};
    const Size size{frame.width(), frame.height()};
    return std::any_of(displays.begin(), displays.end(), [&](const Rect& display) {
        return isNear(origin, OffScreen::spot(size, centre(display), displays, OffScreen::fennicShowing));
    });
}

bool isSameFrame(const Rect& frame, Point origin, Size size) {
    return isNear(Point{frame.minX(), frame.minY()}, origin) && isSameSize(frame, size);
}

bool closedAsItsAppQuit(double closedAt, double quitAt) {
    return closedAt <= quitAt && quitAt - closedAt <= closedByQuitting;
}

bool givesUpWhileItsAppRuns(std::optional<std::uint32_t> number, bool exists) { return number && !exists; }

bool givesUp(std::optional<double> appLaunchedAt, double lostSince, double now) {
    if (now - lostSince > longestWait) return true;
    return appLaunchedAt && now - std::max(*appLaunchedAt, lostSince) > reopenGrace;
}

}  // namespace ulv::Recovery
