// Cards on the 3D wheel as the screen shows them: their transforms, projected corners and frames,
// which card lies under a point, how each is shaded, and where labels and action buttons go. The
// wheel on screen gives its layers these very transforms, so hit tests match what is drawn.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "OrrelanCore/Layout/WheelLayout.h"
#include "CommonCore/Geometry/Transform3D.h"

#include <array>
#include <optional>
#include <span>

namespace ulv {

class Projection {
public:
    struct Card {
        double angle = 0;  // on the ring, from the layout's place
        Size size;         // from the layout's card size for its window
        bool isFront = false;
        bool isPointed = false;
        bool onWheel = true;  // a card waiting in the row is never hit
        friend bool operator==(const Card&, const Card&) = default;
    };

    struct Outline {
        // Lower-left, lower-right, upper-right, upper-left of the card's own face, on the screen.
        std::array<Point, 4> corners;
        // The corners' mean z before perspective; larger is nearer the viewer.
        double nearness = 0;
        friend bool operator==(const Outline&, const Outline&) = default;
    };

    // Opacities from 0 to 1.
    struct Look {
        double shade = 0;
        double reflection = 0;
        friend bool operator==(const Look&, const Look&) = default;
    };

    explicit Projection(const WheelLayout& layout) : layout_(layout) {}

    const WheelLayout& layout() const { return layout_; }
    const Scene& scene() const { return layout_.scene(); }

    // The card at its place on the unturned ring; the front card also enlarged and raised.
    Transform3D standing(const Card& card) const;
    // The card in the turned, tilted and lifted wheel.
    Transform3D whole(const Card& card, double wheelAngle) const { return whole(standing(card), wheelAngle); }
    Transform3D whole(const Transform3D& standing, double wheelAngle) const;

    Outline outline(const Card& of, double wheelAngle) const { return outline(of, standing(of), wheelAngle); }
    Outline outline(const Card& of, const Transform3D& standing, double wheelAngle) const;
    Rect frame(const Card& of, double wheelAngle) const { return frame(of, standing(of), wheelAngle); }
    Rect frame(const Card& of, const Transform3D& standing, double wheelAngle) const;

    // Inside a convex polygon of either winding; a point on an edge's line is not kept out by it.
    static bool within(Point point, std::span<const Point> corners);

    // The nearest card on the wheel under the point; the earlier in the list on equal nearness.
    std::optional<int> card(Point at, std::span<const Card> among, double wheelAngle) const;
    // Every card tested at its resting place first; the card under the pointer then also keeps
    // what its stood-out outline covers beyond the resting cards.
    std::optional<int> card(Point at, std::span<const Card> among, double wheelAngle, std::optional<int> pointed) const;

    // 1 facing the viewer, -1 showing its back.
    static double facing(double angle, double wheelAngle);
    static bool isTurnedOver(double angle, double wheelAngle) { return facing(angle, wheelAngle) < 0; }
    static Look look(double facing, bool isFront, bool isPointed);

    // The y of the baseline of the label over the card.
    double labelFoot(const Card& over, double wheelAngle) const { return labelFoot(over, standing(over), wheelAngle); }
    double labelFoot(const Card& over, const Transform3D& standing, double wheelAngle) const;
    // The y of the action buttons' baseline: below the lowest front card of any wheel of one to
    // `held` windows, so the buttons stay put while the wheel grows and shrinks.
    double actionsFoot() const;

private:
    // With `atRest`, every card as if not under the pointer.
    std::optional<int> nearest(Point at, std::span<const Card> among, double wheelAngle, bool atRest) const;

    WheelLayout layout_;
};

}  // namespace ulv
