// Where a tour's card stands and where the spotlight's holes fall, on one screen and on two; what each
// kind of card carries; and the spotlight and card under increased contrast and reduced motion.
#include "CommonKit/Ui/Tour/TourLayer.h"

#include "CommonKit/Ui/Tour/CardPictures.h"
#include "CommonKit/Ui/Tour/CardView.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "CommonKit/Ui/Tour/KeyCapsView.h"
#include "CommonKit/Ui/Tour/Spotlight.h"
#include "TestSupport/GeometryPrinting.h"
#include "UiForTests.h"

#include <QAbstractButton>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace ulv {
namespace {

using Side = TourPlacement::Side;
using Area = TourLayer::ScreenArea;

const std::vector<Area> oneScreen{{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)}};
// A second screen to the right of the main one, with a panel along its top.
const std::vector<Area> twoScreens{{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)},
                                   {Rect(1920, 0, 1280, 1024), Rect(1920, 30, 1280, 994)}};
const Size card{344, 200};

TEST(TourLayerPlacement, CardsStandBesideTheirTargetOnItsScreenOrAloneOnTheFirst) {
    struct Row {
        const char* what;
        const std::vector<Area>* screens;
        std::optional<Rect> target;
        bool middle;
        TourLayer::Placement placed;
    };
    const Row table[] = {
        {"alone in the middle", &oneScreen, std::nullopt, true, {{788, 332}, std::nullopt, {}}},
        {"alone near the bottom", &oneScreen, std::nullopt, false, {{788, 810}, std::nullopt, {}}},
        {"alone on two screens: the first", &twoScreens, std::nullopt, true, {{788, 332}, std::nullopt, {}}},
        {"below a target", &oneScreen, Rect(800, 400, 200, 40), false, {{728, 458}, Side::below, {172, -38}}},
        {"above a target near the bottom", &oneScreen, Rect(800, 1000, 200, 40), false,
         {{728, 782}, Side::above, {172, 238}}},
        {"a middle card beside its target", &oneScreen, Rect(800, 400, 200, 40), true, {{728, 458}, Side::below, {172, -38}}},
        {"on the second screen", &twoScreens, Rect(2500, 500, 200, 40), false, {{2428, 558}, Side::below, {172, -38}}},
        {"kept inside the second screen's visible part", &twoScreens, Rect(3100, 40, 80, 20), false,
         {{2848, 78}, Side::below, {292, -28}}},
        {"a target on no screen puts the card on the first", &oneScreen, Rect(2500, 500, 200, 40), false,
         {{1568, 558}, Side::below, {1032, -38}}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(TourLayer::place(card, row.middle, row.target, {}, *row.screens), row.placed);
    }
}

TEST(TourLayerPlacement, ACardKeepsClearOfTheOtherTargets) {
    const Rect target(800, 400, 200, 40);
    const std::vector<Rect> below{Rect(700, 450, 400, 220)};
    const auto placed = TourLayer::place(card, false, target, below, oneScreen);
    EXPECT_EQ(placed.side, Side::above);
    EXPECT_EQ(placed.origin, (Point{728, 182}));
}

TEST(TourLayerHoles, EachScreenGetsTheHoleOfThePartOfTheTargetOnIt) {
    struct Row {
        const char* what;
        std::optional<Rect> target;
        std::vector<std::optional<Rect>> holes;  // one per screen of `twoScreens`
    };
    const Row table[] = {
        {"no target", std::nullopt, {std::nullopt, std::nullopt}},
        {"on the first", Rect(800, 400, 200, 40), {Rect(790, 390, 220, 60), std::nullopt}},
        {"on the second", Rect(2500, 500, 200, 40), {std::nullopt, Rect(570, 490, 220, 60)}},
        {"across both", Rect(1850, 100, 200, 40), {Rect(1840, 90, 220, 60), Rect(-80, 90, 220, 60)}},
        {"touching the edge only", Rect(1720, 100, 200, 40), {Rect(1710, 90, 220, 60), std::nullopt}},
        {"on neither", Rect(5000, 100, 200, 40), {std::nullopt, std::nullopt}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        for (std::size_t i = 0; i < twoScreens.size(); ++i)
            EXPECT_EQ(TourLayer::hole(row.target, twoScreens[i].frame), row.holes[i]) << "screen " << i;
    }
}

class TourLayerWindows : public test::UiTest {
protected:

    static TourLayer::Seams seams(const std::vector<Area>& screens) {
        TourLayer::Seams s;
        s.screens = [screens] { return screens; };
        s.blends = [] { return false; };
        return s;
    }
    static TourCard cardOf(TourCard::Kind kind, std::optional<std::string> button) {
        TourCard c;
        c.kind = kind;
        if (kind == TourCard::Kind::keys) c.modifiers = 3;
        c.title = "Title";
        c.line = "A line of text.";
        c.button = std::move(button);
        return c;
    }
    static std::optional<Rect> holeOf(const SpotlightPanel& panel) {
        auto h = panel.view()->hole();
        if (!h) return std::nullopt;
        return Rect(h->x(), h->y(), h->width(), h->height());
    }
};

TEST_F(TourLayerWindows, OneSpotlightPerScreenWithItsOwnHole) {
    TourLayer layer(QColor(Qt::blue), seams(twoScreens));
    ASSERT_EQ(layer.dims().size(), 2u);
    EXPECT_EQ(layer.dims()[1]->geometry(), QRect(1920, 0, 1280, 1024));
    layer.show(cardOf(TourCard::Kind::plain, "Next"), Rect(2500, 500, 200, 40), {});
    EXPECT_EQ(holeOf(*layer.dims()[0]), std::nullopt) << "the other screen stays dimmed without a hole";
    EXPECT_EQ(holeOf(*layer.dims()[1]), Rect(570, 490, 220, 60));
    EXPECT_TRUE(layer.dims()[0]->view()->dims());
    ASSERT_EQ(layer.cardView()->width(), 344);
    EXPECT_EQ(layer.cardPanel()->geometry().topLeft(), QPoint(2428, 558));

    const int placed = layer.placements();
    layer.update(Rect(2500, 500, 200, 40), {});
    EXPECT_EQ(layer.placements(), placed) << "an unmoved target costs nothing";
    layer.update(Rect(300, 300, 100, 100), {});
    EXPECT_EQ(layer.placements(), placed + 1);
    EXPECT_EQ(holeOf(*layer.dims()[0]), Rect(290, 290, 120, 120));
    EXPECT_EQ(holeOf(*layer.dims()[1]), std::nullopt);

    layer.hide();
    EXPECT_TRUE(layer.dims().empty());
    EXPECT_FALSE(layer.cardPanel()->isVisible());
}

TEST_F(TourLayerWindows, TheArrowStandsOnTheEdgeFacingTheTarget) {
    TourLayer layer(QColor(Qt::blue), seams(oneScreen));
    struct Row {
        Rect target;
        Side side;
    };
    const Row table[] = {{Rect(800, 100, 200, 40), Side::below},
                         {Rect(800, 1000, 200, 40), Side::above},
                         {Rect(40, 100, 40, 900), Side::right},
                         {Rect(1840, 100, 40, 900), Side::left}};
    for (const Row& row : table) {
        layer.show(cardOf(TourCard::Kind::plain, std::nullopt), row.target, {});
        CardView* view = layer.cardView();
        ASSERT_EQ(view->arrowSide(), row.side);
        const QPolygonF arrow = view->arrowPolygon();
        ASSERT_EQ(arrow.size(), 3);
        const QRectF body = view->bodyRect();
        // The apex lies 12 beyond the edge that faces the target, towards the target.
        const QPointF apex = arrow[2] + QPointF(layer.cardPanel()->x(), layer.cardPanel()->y());
        switch (row.side) {
        case Side::below: EXPECT_DOUBLE_EQ(arrow[2].y(), body.top() - 12); break;
        case Side::above: EXPECT_DOUBLE_EQ(arrow[2].y(), body.bottom() + 12); break;
        case Side::right: EXPECT_DOUBLE_EQ(arrow[2].x(), body.left() - 12); break;
        case Side::left: EXPECT_DOUBLE_EQ(arrow[2].x(), body.right() + 12); break;
        }
        const bool across = row.side == Side::below || row.side == Side::above;
        const double centre = across ? row.target.minX() + row.target.width() / 2 : row.target.minY() + row.target.height() / 2;
        EXPECT_NEAR(across ? apex.x() : apex.y(), centre, 1);
    }
}

TEST_F(TourLayerWindows, EachKindOfCardCarriesItsButtons) {
    struct Row {
        const char* what;
        TourCard card;
        const char* main;   // empty: none
        const char* later;  // empty: none
        bool close;
    };
    const Row table[] = {
        {"icon", cardOf(TourCard::Kind::icon, "Start"), "Start", "Not Now", false},
        {"wave", cardOf(TourCard::Kind::wave, "Go"), "Go", "Not Now", false},
        {"check", cardOf(TourCard::Kind::check, "Done"), "Done", "", false},
        {"plain with a button", cardOf(TourCard::Kind::plain, "Next"), "Next", "Later", true},
        {"plain waiting", cardOf(TourCard::Kind::plain, std::nullopt), "", "Later", true},
        {"keys", cardOf(TourCard::Kind::keys, std::nullopt), "", "Later", true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        int button = 0, skip = 0, later = 0;
        CardView view(row.card, QColor(Qt::blue), [&] { ++button; }, [&] { ++skip; }, [&] { ++later; });
        EXPECT_EQ(view.mainButton() ? view.mainButton()->text().toStdString() : "", row.main);
        EXPECT_EQ(view.laterButton() ? view.laterButton()->text().toStdString() : "", row.later);
        EXPECT_EQ(view.closeButton() != nullptr, row.close);
        if (view.mainButton()) view.mainButton()->click();
        if (view.laterButton()) view.laterButton()->click();
        if (view.closeButton()) view.closeButton()->click();
        EXPECT_EQ(button, *row.main ? 1 : 0);
        EXPECT_EQ(later, *row.later ? 1 : 0);
        EXPECT_EQ(skip, row.close ? 1 : 0);
        EXPECT_EQ(view.width(), (row.card.kind == TourCard::Kind::wave ? 340 : 320) + 24);
        EXPECT_EQ(view.accessibleName(), "Title. A line of text.");
        EXPECT_EQ(view.hand() != nullptr, row.card.kind == TourCard::Kind::wave);
        const auto parts = view.findChildren<QWidget*>();
        const bool caps = std::any_of(parts.begin(), parts.end(), [](QWidget* w) { return dynamic_cast<KeyCapsView*>(w); });
        EXPECT_EQ(caps, row.card.kind == TourCard::Kind::keys);
    }
}

TEST_F(TourLayerWindows, IncreasedContrastDimsNothingAndWidensTheRing) {
    DisplayOptions::set({false, true, true});
    TourLayer layer(QColor(Qt::blue), seams(oneScreen));
    layer.show(cardOf(TourCard::Kind::plain, "Next"), Rect(800, 400, 200, 40), {});
    SpotlightView* view = layer.dims()[0]->view();
    EXPECT_FALSE(view->dims());
    EXPECT_EQ(view->ringWidth(), 5);
    // Without blending only the ring is drawn: the middle of the hole and the rest of the screen are not.
    const QRegion shape = view->shape();
    EXPECT_FALSE(shape.contains(QPoint(900, 420)));
    EXPECT_FALSE(shape.contains(QPoint(100, 100)));
    EXPECT_TRUE(shape.contains(QPoint(900, 390)));
}

TEST_F(TourLayerWindows, ADimmedScreenIsItsOwnPictureDarkerWithTheHoleLeftOutOfItsShape) {
    std::vector<QRect> taken;
    auto s = seams(oneScreen);
    s.backdrop = [&taken](const QRect& frame) {
        taken.push_back(frame);
        QImage picture(frame.size(), QImage::Format_RGBA8888_Premultiplied);
        picture.fill(QColor(200, 160, 120));
        return picture;
    };
    TourLayer layer(QColor(Qt::blue), s);
    EXPECT_EQ(taken, (std::vector<QRect>{QRect(0, 0, 1920, 1080)})) << "one picture of each screen, as it opens";
    layer.show(cardOf(TourCard::Kind::plain, "Next"), Rect(800, 400, 200, 40), {});
    SpotlightView* view = layer.dims()[0]->view();
    EXPECT_TRUE(view->dims());
    EXPECT_TRUE(view->veils());
    EXPECT_EQ(view->ringWidth(), 3);
    // Every row of the screen is veiled, not one in a few; only the hole is left to the live screen.
    const QRegion shape = view->shape();
    EXPECT_FALSE(shape.contains(QPoint(900, 420)));
    for (int y : {99, 100, 101}) EXPECT_TRUE(shape.contains(QPoint(100, y))) << y;
    EXPECT_TRUE(view->pulses());

    // What it draws there is the picture, darker by the dim's share, in every row alike.
    const QImage drawn = view->grab().toImage();
    for (int y : {99, 100, 101}) {
        const QColor c = drawn.pixelColor(100, y);
        EXPECT_NEAR(c.red(), 200 * (1 - SpotlightView::dimAlpha), 2) << y;
        EXPECT_NEAR(c.green(), 160 * (1 - SpotlightView::dimAlpha), 2) << y;
        EXPECT_NEAR(c.blue(), 120 * (1 - SpotlightView::dimAlpha), 2) << y;
    }
}

TEST_F(TourLayerWindows, WithoutAPictureOfTheScreenNothingIsVeiledButTheRingShows) {
    auto s = seams(oneScreen);
    s.backdrop = [](const QRect&) { return QImage(); };
    TourLayer layer(QColor(Qt::blue), s);
    layer.show(cardOf(TourCard::Kind::plain, "Next"), Rect(800, 400, 200, 40), {});
    SpotlightView* view = layer.dims()[0]->view();
    EXPECT_FALSE(view->veils());
    const QRegion shape = view->shape();
    EXPECT_FALSE(shape.contains(QPoint(100, 100)));
    EXPECT_FALSE(shape.contains(QPoint(900, 420)));
    EXPECT_TRUE(shape.contains(QPoint(900, 390)));
}

TEST_F(TourLayerWindows, WithReducedMotionNothingMovesButTheHandIsTilted) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        DisplayOptions::set({reduced, false, true});
        TourLayer layer(QColor(Qt::blue), seams(oneScreen));
        layer.show(cardOf(TourCard::Kind::wave, "Go"), std::nullopt, {});
        EXPECT_EQ(layer.cardView()->isAnimating(), !reduced);
        EXPECT_NEAR(layer.cardView()->hand()->rotation(), 0.0872664626, reduced ? 1e-9 : 1);
        layer.show(cardOf(TourCard::Kind::plain, "Next"), Rect(800, 400, 200, 40), {});
        EXPECT_EQ(layer.dims()[0]->view()->pulses(), !reduced);
    }
}

TEST_F(TourLayerWindows, WithSoundsOffAStepDoneIsSilent) {
    for (bool sounds : {true, false}) {
        int rung = 0;
        auto s = seams(oneScreen);
        s.sound = [&] { ++rung; };
        DisplayOptions::set({false, false, sounds});
        TourLayer layer(QColor(Qt::blue), s);
        layer.chime();
        EXPECT_EQ(rung, sounds ? 1 : 0);
    }
}

}  // namespace
}  // namespace ulv
