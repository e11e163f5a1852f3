// The wheel's stage and cards without a screen: every card stands where the model's projection puts
// it, borders and chips follow their tables, a card switches between icon and picture under the
// animation keys the wheel later removes, and labels and wraps play over their scene's times.
#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include <QPainter>
#include "OrrelanKit/Wheel/WheelLook.h"
#include "OrrelanKit/Wheel/WheelStage.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ulv::orrelan {
namespace {

std::vector<Window> windows(int count) {
    std::vector<Window> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(std::uint32_t(100 + i), 4000 + i, "App " + std::to_string(i), "Title " + std::to_string(i),
                         Size{600.0 + 40 * (i % 5), 400.0 + 30 * (i % 3)});
    return out;
}

QImage solid(int w, int h, QColor c) {
    QImage i(w, h, QImage::Format_ARGB32_Premultiplied);
    i.fill(c);
    return i;
}

class Stage : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
    double clock = 500;
    std::shared_ptr<void> held = MediaClock::hold([this] { return clock; });
    LayerRef root = [] {
        LayerRef l = Layer::make();
        l->setFrame(Rect(0, 0, 1920, 1080));
        return l;
    }();
    WheelStage stage;
    PictureStore<QImage> pictures;

    Session built(int count) {
        std::optional<Session> s = Session::create(windows(count), std::nullopt);
        stage.setUp(root, s->scene(), {1920, 1080}, 1);
        stage.build(*s, true, [](const Window&) { return std::optional<QImage>(solid(8, 8, Qt::green)); }, pictures);
        return *s;
    }
};

// The corners the painter draws each face through equal the model's projected outline.
TEST_F(Stage, EveryCardOnTheWheelStandsOnItsProjectedOutline) {
    for (int count : {9, 30}) {
        const Session s = built(count);
        ASSERT_TRUE(stage.projection);
        for (double turn : {0.0, 0.4}) {
            const double wheelAngle = stage.layout->wheelAngle(s.front()) + turn;
            stage.wheel->setTransform(Scene::wheel(wheelAngle));
            stage.paint(s.front(), 2, wheelAngle, 0);
            int checked = 0;
            for (std::size_t i = 0; i < stage.cards.size(); ++i) {
                const Card& c = *stage.cards[i];
                if (!c.onWheel) continue;
                const auto outline = stage.projection->outline(stage.projected(int(i), s.front(), 2), wheelAngle);
                const auto drawn = LayerPainter::corners(*c.face, clock);
                for (int k = 0; k < 4; ++k) {
                    EXPECT_NEAR(drawn[k].x, outline.corners[k].x, 0.5) << count << " card " << i << " corner " << k;
                    EXPECT_NEAR(drawn[k].y, outline.corners[k].y, 0.5) << count << " card " << i << " corner " << k;
                }
                ++checked;
            }
            EXPECT_EQ(checked, std::min(count, Scene::standard().held));
        }
        stage.tearDown();
    }
}

TEST_F(Stage, ARowSessionKeepsItsWaitingCardsOffTheWheelWithTheirThumbsShown) {
    const Session s = built(30);
    for (std::size_t i = 0; i < stage.cards.size(); ++i) {
        const Card& c = *stage.cards[i];
        const bool waits = !s.place(int(i));
        EXPECT_EQ(c.onWheel, !waits);
        EXPECT_EQ(c.group->superlayer() == stage.wheel.get(), !waits);
        EXPECT_EQ(c.thumb->model().opacity, waits ? 1 : 0);
        if (waits) {
            EXPECT_EQ(c.angle, 0);
        }
    }
}

TEST_F(Stage, TheFacesBorderFollowsPointerFrontAndOutline) {
    const QColor outline(230, 77, 26);
    const QColor accent = accentColour();
    const struct {
        bool pointed, front;
        std::optional<QColor> outline;
        QColor colour;
        double width;
    } table[] = {
        {true, true, outline, accent, 4},
        {true, false, std::nullopt, accent, 4},
        {false, true, outline, outline, 3},
        {false, true, std::nullopt, QColor::fromRgbF(1, 1, 1, 0.75f), 2},
        {false, false, outline, outline, 2},
        {false, false, std::nullopt, QColor::fromRgbF(1, 1, 1, 0.18f), 1},
    };
    for (const auto& row : table) {
        const auto [colour, width] = WheelStage::border(row.pointed, row.front, row.outline);
        EXPECT_EQ(colour, row.colour) << row.pointed << row.front;
        EXPECT_EQ(width, row.width) << row.pointed << row.front;
    }
}

TEST_F(Stage, ABoardsChipIsAsWideAsItsTextPlusSixteenUpToTheCardLessTwenty) {
    const struct {
        double card, text, chip;
    } table[] = {{300, 80, 96}, {300, 79.2, 96}, {300, 264, 280}, {300, 500, 280}, {20, 50, 0}, {10, 50, 0}};
    for (const auto& row : table) EXPECT_EQ(Card::chipWidth(row.card, row.text), row.chip) << row.card << " " << row.text;
    const Card board(std::nullopt, std::nullopt, std::string("Ideas"), {300, 200}, 1, 10);
    ASSERT_TRUE(board.chip);
    EXPECT_EQ(board.chip->frame(), Rect(10, 168, Card::chipWidth(300, QFontMetricsF(wheelFont(13, QFont::DemiBold)).horizontalAdvance("Ideas")), 22));
    EXPECT_FALSE(Card(std::nullopt, std::nullopt, std::string(), {300, 200}, 1, 10).chip);
}

// The three switches of a card between its icon and a picture, with the keys later code removes.
TEST_F(Stage, ACardSwitchesBetweenIconAndPictureUnderItsAnimationKeys) {
    Card card(solid(8, 8, Qt::green), std::nullopt, std::nullopt, {300, 200}, 1, 10);
    card.showIcon(true);
    ASSERT_NE(card.icon->animation("coming"), nullptr);
    EXPECT_EQ(std::get<double>(*card.icon->presentedValue("opacity", clock + 0.29)), 0);  // still waiting
    clock += 0.1;
    card.setPicture(solid(600, 400, Qt::red));  // within the wait: the icon never showed
    EXPECT_EQ(card.icon->animation("coming"), nullptr);
    for (const LayerRef& l : {card.face, card.reflection, card.thumb}) {
        ASSERT_NE(l->animation("picture"), nullptr);
        EXPECT_EQ(l->animation("picture")->kind, LayerAnimation::Kind::fade);
    }
    EXPECT_EQ(card.icon->animation("picture")->from, LayerValue(0.0));
    EXPECT_EQ(card.face->contentsGravity(), Layer::Gravity::resizeAspectFill);
    card.showIcon(true);
    EXPECT_EQ(card.icon->model().opacity, 0);  // a picture shows: the icon stays hidden
    clock += 1;
    card.face->prune(clock);
    card.setPicture(solid(100, 50, Qt::blue));  // a second picture replaces the first at once
    EXPECT_EQ(card.face->animation("picture"), nullptr);
    EXPECT_EQ(card.face->contentsGravity(), Layer::Gravity::center);
    card.clearPicture(solid(8, 8, Qt::yellow));
    EXPECT_FALSE(card.hasPicture);
    EXPECT_FALSE(card.face->contents());
    EXPECT_EQ(card.icon->model().opacity, 1);
    card.setPicture(solid(600, 400, Qt::red));  // after a clear, a picture fades in again
    EXPECT_NE(card.face->animation("picture"), nullptr);
}

TEST_F(Stage, TheLabelRisesByTheScenesRiseOverItsEntranceAndAtOnceWithoutIt) {
    const Session s = built(5);
    const double angle = stage.layout->wheelAngle(s.front());
    stage.paint(s.front(), std::nullopt, angle, 0);
    stage.raiseLabel(s.front(), std::nullopt, angle, false);
    const Point rest = stage.cardLabel->model().position;
    EXPECT_EQ(stage.cardLabel->animation("entrance"), nullptr);
    EXPECT_EQ(stage.cardLabel->model().opacity, 1);
    stage.raiseLabel(s.front(), std::nullopt, angle, true);
    const LayerLook start = stage.cardLabel->presented(clock);
    EXPECT_NEAR(start.position.y, rest.y - 22, 1e-9);
    EXPECT_NEAR(start.opacity, 0, 1e-9);
    EXPECT_NEAR(stage.cardLabel->presented(clock + 0.42).position.y, rest.y, 1e-9);
}

TEST_F(Stage, AWrapFadesItsCardOutAroundTheMomentItLeavesItsPlace) {
    const Session s = built(3);
    const double angle = stage.layout->wheelAngle(s.front());
    {
        LayerTransaction t(LayerTransaction::animated(0.45, wheelCurve));
        stage.paint(s.front(), std::nullopt, angle, 0.45);
    }
    const auto records = stage.wrapped({{2, 1, -1}}, *stage.layout);
    ASSERT_EQ(records.size(), 1u);
    stage.animateWrap(records, true);
    const Card& c = *stage.cards[2];
    EXPECT_EQ(c.place, -1);
    EXPECT_EQ(c.group->animation("transform"), nullptr);
    ASSERT_NE(c.group->animation("wrap"), nullptr);
    const double shown = c.face->model().opacity;
    const struct {
        double at, opacity;
    } table[] = {{0, shown}, {0.162, 0}, {0.18, 0}, {0.198, 0}, {0.36, shown}};
    for (const auto& row : table)
        EXPECT_NEAR(std::get<double>(*c.face->presentedValue("opacity", clock + row.at)), row.opacity, 1e-9) << row.at;
    EXPECT_TRUE(c.group->isAnimating(clock + 0.17));
    EXPECT_FALSE(c.group->isAnimating(clock + 0.18));
}

}  // namespace
}  // namespace ulv::orrelan

namespace ulv::orrelan {
namespace {

// The front card, painted, shows its picture's own colour: nothing lies over it but its border.
TEST_F(Stage, TheFrontCardPaintsItsPictureUnchanged) {
    std::optional<Session> s = Session::create(windows(9), std::nullopt);
    pictures.keep(solid(600, 400, QColor(200, 20, 20)), s->frontWindow()->number, 0, {});
    stage.setUp(root, s->scene(), {1920, 1080}, 1);
    stage.build(*s, false, {}, pictures);
    const double angle = stage.layout->wheelAngle(s->spun());
    stage.wheel->setTransform(Scene::wheel(angle));
    stage.paint(s->front(), std::nullopt, angle, 0);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    LayerPainter::paint(p, *root, 1080, clock + 1);
    p.end();
    const Rect f = stage.projection->frame(stage.projected(s->front(), s->front(), std::nullopt), angle);
    const QColor middle = image.pixelColor(int(f.minX() + f.width() / 2), int(1080 - (f.minY() + f.height() / 2)));
    EXPECT_EQ(middle, QColor(200, 20, 20));
}

}  // namespace
}  // namespace ulv::orrelan

namespace ulv::orrelan {
namespace {

// A turn of a row session sends a card from the wheel to the row and brings one from the row onto
// the wheel: in flight under "appear", or at once when motion is reduced.
TEST_F(Stage, ABeltExchangeFliesTheJoiningCardOnUnlessMotionIsReduced) {
    for (bool reduces : {false, true}) {
        Session s = built(30);
        const double from = stage.layout->wheelAngle(s.spun());
        const Session::Turn turn = s.turn(1);
        ASSERT_EQ(turn.exchanges.size(), 1u);
        const Belt::Exchange e = turn.exchanges.front();
        const double to = stage.layout->wheelAngle(s.spun());
        stage.exchange(e.leaving, e.joining, e.joiningPlace, turn.flying, s.front(), std::nullopt, to, s.belt(), from, to,
                       reduces);
        const Card& leaving = *stage.cards[std::size_t(e.leaving)];
        const Card& joining = *stage.cards[std::size_t(e.joining)];
        EXPECT_FALSE(leaving.onWheel);
        EXPECT_EQ(leaving.group->superlayer(), nullptr);
        EXPECT_EQ(leaving.thumb->model().opacity, 1);
        EXPECT_TRUE(joining.onWheel);
        EXPECT_EQ(joining.place, e.joiningPlace);
        EXPECT_EQ(joining.group->superlayer(), stage.wheel.get());
        EXPECT_EQ(joining.thumb->model().opacity, 0);
        const bool flies = turn.flying && !reduces;
        EXPECT_EQ(joining.face->animation("appear") != nullptr, flies) << reduces;
        EXPECT_EQ(joining.thumb->animation("opacity") != nullptr, flies) << reduces;
        // The waiting cards stand in their row slots, moving there over the row's time when flying.
        const std::map<int, Rect> slots = s.belt()->rowFrames(1920, s.scene());
        for (const auto& [index, frame] : slots) {
            const Card& c = *stage.cards[std::size_t(index)];
            const Rect f = c.thumb->frame();
            EXPECT_NEAR(f.origin.x, frame.origin.x, 1e-9) << index;
            EXPECT_NEAR(f.origin.y, frame.origin.y, 1e-9) << index;
            EXPECT_NEAR(f.size.width, frame.size.width, 1e-9) << index;
            EXPECT_NEAR(f.size.height, frame.size.height, 1e-9) << index;
        }
        stage.tearDown();
    }
}

}  // namespace
}  // namespace ulv::orrelan
