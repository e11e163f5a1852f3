// Choosing the side of a tour card that stays on screen and covers the least of what must stay clear.
#include "CommonCore/Tour/TourPlacement.h"

#include <algorithm>
#include <array>

namespace ulv::TourPlacement {

namespace {

// Kept between a card and every edge of the screen.
constexpr double margin = 8;

double midX(const Rect& r) { return (r.minX() + r.maxX()) / 2; }
double midY(const Rect& r) { return (r.minY() + r.maxY()) / 2; }

double overlap(const Rect& a, const Rect& b) {
    auto common = a.intersection(b);
    return common ? common->width() * common->height() : 0;
}

// When the card is larger than the screen less the margins, the far edge wins.
Point clamped(Point origin, Size card, const Rect& screen) {
    origin.x = std::min(std::max(origin.x, screen.minX() + margin), screen.maxX() - card.width - margin);
    origin.y = std::min(std::max(origin.y, screen.minY() + margin), screen.maxY() - card.height - margin);
    return origin;
}

}  // namespace

Placed place(Size card, Rect beside, Rect on, const std::vector<Rect>& avoiding) {
    const double w = card.width;
    const double h = card.height;
    struct Candidate {
        Side side;
        Point origin;
        bool fits;
    };
    const std::array<Candidate, 4> all{{
        {Side::below, {midX(beside) - w / 2, beside.maxY() + gap}, on.maxY() >= beside.maxY() + gap + h},
        {Side::above, {midX(beside) - w / 2, beside.minY() - gap - h}, on.minY() <= beside.minY() - gap - h},
        {Side::right, {beside.maxX() + gap, midY(beside) - h / 2}, on.maxX() >= beside.maxX() + gap + w},
        {Side::left, {beside.minX() - gap - w, midY(beside) - h / 2}, on.minX() <= beside.minX() - gap - w},
    }};

    std::vector<Candidate> kept;
    for (const auto& c : all) {
        if (c.fits) kept.push_back(c);
    }
    if (kept.empty()) kept.assign(all.begin(), all.end());

    const Candidate* winner = &kept.front();
    if (!avoiding.empty()) {
        double least = -1;
        for (const auto& c : kept) {
            double covered = 0;
            for (const auto& r : avoiding) covered += overlap(Rect(c.origin, card), r);
            if (least < 0 || covered < least) {
                least = covered, winner = &c;
            }
            if (covered == 0) break;
        }
    }
    return {clamped(winner->origin, card, on), winner->side};
}

Point place(Size card, Rect on, bool middle) {
    const double x = midX(on) - card.width / 2;
    const double y = middle ? midY(on) - card.height / 2 - on.height() / 10 : on.maxY() - fromBottom - card.height;
    return clamped({x, y}, card, on);
}

}  // namespace ulv::TourPlacement
