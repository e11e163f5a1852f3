// Placing, projecting and hit-testing the wheel's cards.
#include "OrrelanCore/Layout/Projection.h"

#include <algorithm>
#include <cmath>

namespace ulv {

namespace {

// Points near or behind the eye stay finite: at most twenty times enlarged.
constexpr double nearestDivisor = 0.05;

constexpr std::array<std::array<double, 2>, 4> unitCorners{{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}};

// Below the front card of `layout`: its full-height lower edge, tilted, lifted and projected.
double footOf(const WheelLayout& layout) {
    const Scene& scene = layout.scene();
    const double bottom = -layout.frontScale() * layout.cardHeight() * 0.5 + layout.frontRaise();
    const double lean = layout.lean();
    const double y = bottom * std::cos(lean) - scene.frontOut * std::sin(lean) + layout.lift();
    const double z = bottom * std::sin(lean) + scene.frontOut * std::cos(lean);
    return layout.screen().height * 0.5 + y / std::max(1 - z / scene.eye, nearestDivisor) - scene.actionsBelow;
}

}  // namespace

Transform3D Projection::standing(const Card& card) const {
    const double a = card.angle;
    const double out = card.isFront ? scene().frontOut : card.isPointed ? scene().pointedOut : 0;
    const double reach = layout_.radius() + out;
    const Transform3D base = Transform3D::rotation(a, 0, 1, 0).then(
        Transform3D::translation(std::sin(a) * reach, 0, std::cos(a) * reach));
    if (!card.isFront) return base;
    const double s = layout_.frontScale();
    return Transform3D::scale(s, s, 1).then(Transform3D::translation(0, layout_.frontRaise(), 0)).then(base);
}

Transform3D Projection::whole(const Transform3D& standing, double wheelAngle) const {
    return standing.then(Scene::wheel(wheelAngle))
        .then(Scene::axis(layout_.radius()))
        .then(layout_.tilt())
        .then(Transform3D::translation(0, layout_.lift(), 0));
}

Projection::Outline Projection::outline(const Card& of, const Transform3D& standing, double wheelAngle) const {
    const Transform3D m = whole(standing, wheelAngle);
    const Point middle = layout_.middle();
    Outline out;
    double zs = 0;
    for (std::size_t i = 0; i < unitCorners.size(); ++i) {
        const Transformed p = m.apply(unitCorners[i][0] * of.size.width, unitCorners[i][1] * of.size.height, 0);
        const double divisor = std::max(1 - p.z / scene().eye, nearestDivisor);
        out.corners[i] = {middle.x + p.x / divisor, middle.y + p.y / divisor};
        zs += p.z;
    }
    out.nearness = zs * 0.25;
    return out;
}

Rect Projection::frame(const Card& of, const Transform3D& standing, double wheelAngle) const {
    const Outline o = outline(of, standing, wheelAngle);
    auto [left, right] = std::minmax({o.corners[0].x, o.corners[1].x, o.corners[2].x, o.corners[3].x});
    auto [bottom, top] = std::minmax({o.corners[0].y, o.corners[1].y, o.corners[2].y, o.corners[3].y});
    return Rect(left, bottom, right - left, top - bottom);
}

bool Projection::within(Point point, std::span<const Point> corners) {
    int sign = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point& c = corners[i];
        const Point& n = corners[(i + 1) % corners.size()];
        const double cross = (point.y - c.y) * (n.x - c.x) - (point.x - c.x) * (n.y - c.y);
        if (cross == 0) continue;
        const int side = cross > 0 ? 1 : -1;
        if (sign != 0 && side != sign) return false;
        sign = side;
    }
    return true;
}

std::optional<int> Projection::nearest(Point at, std::span<const Card> among, double wheelAngle,
                                      bool atRest) const {
    std::optional<int> best;
    double bestNearness = 0;
    for (std::size_t i = 0; i < among.size(); ++i) {
        Card c = among[i];
        if (!c.onWheel) continue;
        if (atRest) c.isPointed = false;
        const Outline o = outline(c, wheelAngle);
        if (!within(at, o.corners)) continue;
        if (!best || o.nearness > bestNearness) {
            best = static_cast<int>(i);
            bestNearness = o.nearness;
        }
    }
    return best;
}

std::optional<int> Projection::card(Point at, std::span<const Card> among, double wheelAngle) const {
    return nearest(at, among, wheelAngle, false);
}

std::optional<int> Projection::card(Point at, std::span<const Card> among, double wheelAngle,
                                    std::optional<int> pointed) const {
    if (std::optional<int> hit = nearest(at, among, wheelAngle, true)) return hit;
    if (!pointed || *pointed < 0 || static_cast<std::size_t>(*pointed) >= among.size()) return std::nullopt;
    Card stoodOut = among[static_cast<std::size_t>(*pointed)];
    if (!stoodOut.onWheel) return std::nullopt;
    stoodOut.isPointed = true;
    if (within(at, outline(stoodOut, wheelAngle).corners)) return pointed;
    return std::nullopt;
}

double Projection::facing(double angle, double wheelAngle) { return std::cos(angle + wheelAngle); }

Projection::Look Projection::look(double facing, bool isFront, bool isPointed) {
    const double base = isFront ? 0 : (1 - facing) * 0.34 * 0.5 + 0.2;
    // Written so that a NaN facing gives no reflection.
    const double reflection = isFront ? 1 : (facing > 0 ? facing : 0) * 0.7;
    return {isPointed ? base * 0.25 : base, reflection};
}

double Projection::labelFoot(const Card& over, const Transform3D& standing, double wheelAngle) const {
    return frame(over, standing, wheelAngle).maxY() + scene().labelAbove;
}

double Projection::actionsFoot() const {
    if (layout_.usesRow()) return footOf(layout_);
    // This layout's scene laid it out, so it lays out every count: it holds at least one card.
    double lowest = footOf(*WheelLayout::make(layout_.screen(), 1, scene()));
    for (int n = 2; n <= scene().held; ++n)
        lowest = std::min(lowest, footOf(*WheelLayout::make(layout_.screen(), n, scene())));
    return lowest;
}

}  // namespace ulv
