// Cards placed, projected and hit on the 3D wheel: stand-outs, the turned wheel, the perspective
// floor, nearest-first hits, the pointed card's stood-out outline, looks, labels and the buttons' foot.
#include "OrrelanCore/Layout/Projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace ulv {
namespace {

using Card = Projection::Card;
constexpr double pi = std::numbers::pi;
constexpr Size laptop{1440, 900};
constexpr Size cardSize{513, 342};

Projection projectionOf(int count, const Scene& scene = Scene::standard()) {
    return Projection(*WheelLayout::make(laptop, count, scene));
}

Point centreOf(const Projection::Outline& o) {
    Point c;
    for (const Point& p : o.corners) {
        c.x += p.x / 4;
        c.y += p.y / 4;
    }
    return c;
}

void expectClose(const Transformed& t, double x, double y, double z) {
    EXPECT_NEAR(t.x, x, 1e-9);
    EXPECT_NEAR(t.y, y, 1e-9);
    EXPECT_NEAR(t.z, z, 1e-9);
}

TEST(ProjectionStanding, cardStandsOutOfTheRingByItsRole) {
    const Projection p = projectionOf(5);
    const double r = p.layout().radius();
    const double a = 2 * pi / 7;
    struct Case { bool front, pointed; double out; };
    for (const Case c : {Case{false, false, 0}, Case{false, true, 46}, Case{true, false, 110}, Case{true, true, 110}}) {
        const Transform3D s = p.standing(Card{.angle = a, .size = cardSize, .isFront = c.front, .isPointed = c.pointed});
        const double raise = c.front ? p.layout().frontRaise() : 0;
        expectClose(s.apply(0, 0, 0), std::sin(a) * (r + c.out), raise, std::cos(a) * (r + c.out));
    }
}

TEST(ProjectionStanding, frontCardIsEnlargedAboutItsCentreThenRaised) {
    const Projection p = projectionOf(5);
    const Transform3D s = p.standing(Card{.angle = 0, .size = cardSize, .isFront = true});
    // A point on the card's face, 100 above its centre, ends 1.135 × 100 above the raised centre.
    expectClose(s.apply(0, 100, 0), 0, 23.115 + 113.5, p.layout().radius() + 110);
}

TEST(ProjectionWhole, cardTurnedByTheWheelStandsAtTheSumOfTheAngles) {
    const Projection p = projectionOf(7);
    const Transform3D turned = p.whole(Card{.angle = 0.5, .size = cardSize}, -1.2);
    const Transform3D placed = p.whole(Card{.angle = -0.7, .size = cardSize}, 0);
    EXPECT_TRUE(turned.isClose(placed, 1e-9));
    // The front place lies in the screen plane before the tilt, then is lifted.
    expectClose(p.whole(Card{.angle = 0, .size = cardSize}, 0).apply(0, 0, 0), 0, p.layout().lift(), 0);
    // The back of the ring lies 2R behind it, tilted.
    const double r = p.layout().radius();
    expectClose(p.whole(Card{.angle = pi, .size = cardSize}, 0).apply(0, 0, 0), 0,
                2 * r * std::sin(0.36) + p.layout().lift(), -2 * r * std::cos(0.36));
}

TEST(ProjectionOutline, projectsTheFourCornersThroughTheEye) {
    const Projection p = projectionOf(5);
    const Card card{.angle = 0.3, .size = cardSize};
    const Transform3D m = p.whole(card, 0);
    const Projection::Outline o = p.outline(card, 0);
    const double unit[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    double zs = 0;
    for (int i = 0; i < 4; ++i) {
        const Transformed t = m.apply(unit[i][0] * cardSize.width, unit[i][1] * cardSize.height, 0);
        const double d = 1 - t.z / 1500;
        EXPECT_NEAR(o.corners[i].x, 720 + t.x / d, 1e-9) << i;
        EXPECT_NEAR(o.corners[i].y, 450 + t.y / d, 1e-9) << i;
        zs += t.z;
    }
    EXPECT_NEAR(o.nearness, zs / 4, 1e-9);
    const Rect f = p.frame(card, 0);
    EXPECT_NEAR(f.minX(), std::min(o.corners[0].x, o.corners[3].x), 1e-9);
    EXPECT_NEAR(f.maxY(), std::max(o.corners[2].y, o.corners[3].y), 1e-9);
    EXPECT_NEAR(p.labelFoot(card, 0), f.maxY() + 14, 1e-9);
}

TEST(ProjectionOutline, cornersNearOrBehindTheEyeAreEnlargedAtMostTwentyTimes) {
    Scene close;
    close.eye = 100;
    const Projection p = projectionOf(2, close);
    const Card front{.angle = 0, .size = {200, 100}, .isFront = true};
    const Transform3D m = p.whole(front, 0);
    const Projection::Outline o = p.outline(front, 0);
    const Transformed corner = m.apply(-100, -50, 0);
    ASSERT_GE(corner.z, 0.95 * close.eye);
    EXPECT_NEAR(o.corners[0].x, 720 + corner.x * 20, 1e-9);
    EXPECT_NEAR(o.corners[0].y, 450 + corner.y * 20, 1e-9);
}

TEST(ProjectionWithin, testsConvexCornersOfEitherWinding) {
    const std::vector<Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Point> backwards(square.rbegin(), square.rend());
    struct Case { Point p; bool inside; };
    for (const auto& corners : {square, backwards})
        for (const Case c : {Case{{5, 5}, true}, Case{{5, 0}, true}, Case{{10, 10}, true}, Case{{15, 0}, false},
                             Case{{5, -0.001}, false}, Case{{-1, 5}, false}})
            EXPECT_EQ(Projection::within(c.p, corners), c.inside) << c.p.x << ", " << c.p.y;
    EXPECT_TRUE(Projection::within({1e6, 1e6}, {}));
}

// Cards of the widest size on every place of the layout, card 0 in front.
std::vector<Card> cardsOf(const Projection& p) {
    std::vector<Card> cards;
    for (int place = 0; place < p.layout().count(); ++place)
        cards.push_back(Card{.angle = p.layout().angle(place), .size = {p.layout().widest(), p.layout().cardHeight()},
                             .isFront = place == 0});
    return cards;
}

// The first x right of `from` at height y that the outline no longer covers.
double rightEdge(const Projection::Outline& o, Point from) {
    double x = from.x;
    while (Projection::within({x, from.y}, o.corners)) x += 0.25;
    return x;
}

// A point covered by both outlines, searched along the horizontal through the first one's centre.
std::optional<Point> inBoth(const Projection::Outline& a, const Projection::Outline& b) {
    const Point c = centreOf(a);
    for (double x = c.x; x < c.x + 1000; x += 1)
        if (Projection::within({x, c.y}, a.corners) && Projection::within({x, c.y}, b.corners)) return Point{x, c.y};
    return std::nullopt;
}

TEST(ProjectionHit, nearerCardWinsWhereCardsOverlapWhateverTheirOrder) {
    const Projection p = projectionOf(9);
    std::vector<Card> cards = cardsOf(p);
    const std::optional<Point> overlap = inBoth(p.outline(cards[0], 0), p.outline(cards[1], 0));
    ASSERT_TRUE(overlap.has_value());
    EXPECT_EQ(p.card(*overlap, cards, 0), 0);
    std::swap(cards[0], cards[1]);
    EXPECT_EQ(p.card(*overlap, cards, 0), 1);
}

TEST(ProjectionHit, equallyNearCardsGoToTheEarlierInTheList) {
    const Projection p = projectionOf(5);
    const Card card{.angle = 0, .size = cardSize};
    const std::vector<Card> twins{card, card};
    EXPECT_EQ(p.card(centreOf(p.outline(card, 0)), twins, 0), 0);
}

TEST(ProjectionHit, cardOffTheWheelIsNeverHit) {
    const Projection p = projectionOf(5);
    const Card waiting{.angle = 0, .size = cardSize, .isFront = true, .onWheel = false};
    const std::vector<Card> cards{waiting};
    const Point centre = centreOf(p.outline(waiting, 0));
    EXPECT_EQ(p.card(centre, cards, 0), std::nullopt);
    EXPECT_EQ(p.card(centre, cards, 0, 0), std::nullopt);
}

TEST(ProjectionHit, cardShowingItsBackIsStillHit) {
    const Projection p = projectionOf(5);
    const Card back{.angle = pi, .size = cardSize};
    EXPECT_TRUE(Projection::isTurnedOver(back.angle, 0));
    const std::vector<Card> cards{back};
    EXPECT_EQ(p.card(centreOf(p.outline(back, 0)), cards, 0), 0);
}

TEST(ProjectionHit, pointedCardKeepsWhatItsStoodOutOutlineCovers) {
    const Projection p = projectionOf(5);
    const Card resting{.angle = 0, .size = cardSize};
    Card pointed = resting;
    pointed.isPointed = true;
    const Point centre = centreOf(p.outline(resting, 0));
    const Point beyond{(rightEdge(p.outline(resting, 0), centre) + rightEdge(p.outline(pointed, 0), centre)) / 2,
                       centre.y};
    ASSERT_FALSE(Projection::within(beyond, p.outline(resting, 0).corners));
    ASSERT_TRUE(Projection::within(beyond, p.outline(pointed, 0).corners));

    const std::vector<Card> cards{pointed};
    EXPECT_EQ(p.card(beyond, cards, 0, 0), 0);
    // Without the pointer's card each card is tested at rest.
    EXPECT_EQ(p.card(beyond, cards, 0, std::nullopt), std::nullopt);
    for (int outOfRange : {1, -1}) EXPECT_EQ(p.card(beyond, cards, 0, outOfRange), std::nullopt) << outOfRange;
    const std::vector<Card> offTheWheel{Card{.angle = 0, .size = cardSize, .onWheel = false}};
    EXPECT_EQ(p.card(beyond, offTheWheel, 0, 0), std::nullopt);
    // The plain hit test reads the card's own flag.
    EXPECT_EQ(p.card(beyond, cards, 0), 0);
}

TEST(ProjectionHit, pointNoCardCoversHitsNone) {
    const Projection p = projectionOf(5);
    EXPECT_EQ(p.card({2, 2}, cardsOf(p), 0), std::nullopt);
    EXPECT_EQ(p.card({2, 2}, cardsOf(p), 0, std::nullopt), std::nullopt);
}

TEST(ProjectionLook, facingShadeAndReflection) {
    EXPECT_EQ(Projection::facing(0, 0), 1);
    EXPECT_NEAR(Projection::facing(pi / 2, 0), 0, 1e-12);
    EXPECT_NEAR(Projection::facing(0.3, -0.3 - pi / 2), 0, 1e-12);
    EXPECT_FALSE(Projection::isTurnedOver(1.0, 0));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double f : {1.0, 0.0, -1.0, nan})
        EXPECT_EQ(Projection::look(f, true, false), (Projection::Look{0, 1})) << f;
    struct Case { double facing; bool pointed; double shade, reflection; };
    for (const Case c : {Case{1, false, 0.2, 0.7}, Case{-1, false, 0.54, 0}, Case{1, true, 0.05, 0.7},
                         Case{0, false, 0.37, 0}}) {
        const Projection::Look l = Projection::look(c.facing, false, c.pointed);
        EXPECT_NEAR(l.shade, c.shade, 1e-12) << c.facing;
        EXPECT_NEAR(l.reflection, c.reflection, 1e-12) << c.facing;
    }
    EXPECT_EQ(Projection::look(nan, false, false).reflection, 0);
}

TEST(ProjectionActions, buttonsStayBelowTheLowestFrontCardOfAnyWheel) {
    struct Case { int count; double foot; };
    for (const Case c : {Case{1, 123.36}, Case{2, 123.36}, Case{5, 123.36}, Case{9, 123.36}, Case{12, 189.24}})
        EXPECT_NEAR(projectionOf(c.count).actionsFoot(), c.foot, 0.005) << c.count;
    // A scene that holds up to three cards only ever shows arcs without a far side.
    Scene three;
    three.held = 3;
    Scene one;
    one.held = 1;
    EXPECT_NEAR(projectionOf(2, three).actionsFoot(), 157.44, 0.005);
    EXPECT_NEAR(projectionOf(1, one).actionsFoot(), 157.44, 0.005);
}

}  // namespace
}  // namespace ulv
