// Mapping pictures through projective maps straight into an image: where the pixels land beside the
// raster engine's own drawing of the same map, seamless parts, shades and opacity, maps that cannot
// be drawn, halvings; and the layer painter's direct drawing of a tilted card beside its drawing
// the engine's way.
#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "CommonKit/Layers/PlaneMapper.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace ulv {
namespace {

// A picture with detail in every direction: stripes of colours over a gradient, opaque.
QImage striped(int w, int h) {
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb((x * 255) / std::max(1, w - 1), (y * 255) / std::max(1, h - 1), ((x / 8 + y / 8) % 2) * 200));
    return picture;
}

struct Difference {
    int worst = 0;           // the largest channel difference
    double mean = 0;         // per channel, over every pixel
    int far = 0;             // pixels differing by more than `tolerance`
};

Difference compare(const QImage& a, const QImage& b, int tolerance) {
    Difference d;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int worst = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.worst = std::max(d.worst, worst);
            if (worst > tolerance) ++d.far;
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    d.mean = sum / (3.0 * a.width() * a.height());
    return d;
}

QImage blank(QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(320, 240, format);
    image.fill(qRgb(20, 30, 40));
    return image;
}

QTransform perspective(double x1, double y1, double w1, double x2, double y2, double w2, double dx, double dy) {
    QTransform t;
    t.setMatrix(x1, y1, w1, x2, y2, w2, dx, dy, 1);
    return t;
}

struct MapCase {
    std::string name;
    QTransform map;
};

class Mapping : public ::testing::TestWithParam<MapCase> {};

// Against the engine's smooth drawing of the same picture through the same map: the same pixels
// inside, the edge within a pixel's smoothing of it, nothing drawn where the picture is not.
TEST_P(Mapping, LandsWhereTheEngineDrawsThePictureAndNowhereElse) {
    const QImage picture = striped(120, 80);
    QImage engine = blank();
    {
        QPainter p(&engine);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setTransform(GetParam().map);
        p.drawImage(QRectF(0, 0, 120, 80), picture);
    }
    QImage mapped = blank();
    const QRectF whole(0, 0, 120, 80);
    PlaneMapper::draw(mapped, mapped.rect(), {&picture, whole, whole, GetParam().map, 1, 0});
    const Difference d = compare(mapped, engine, 40);
    EXPECT_LT(d.mean, 1.5) << GetParam().name;
    // Only pixels along the edges, where the two smooth it each their own way, differ much.
    const QPolygonF outline = GetParam().map.map(QPolygonF(whole));
    EXPECT_LT(d.far, int(std::ceil(outline.boundingRect().width() + outline.boundingRect().height())) * 2) << GetParam().name;
    // Far from the picture the image is untouched.
    const QRectF around = outline.boundingRect().adjusted(-2, -2, 2, 2);
    for (int y = 0; y < mapped.height(); y += 3)
        for (int x = 0; x < mapped.width(); x += 3) {
            if (around.contains(x, y)) continue;
            ASSERT_EQ(mapped.pixel(x, y), qRgb(20, 30, 40)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, Mapping,
    ::testing::Values(MapCase{"scaled", QTransform::fromScale(1.5, 1.25) * QTransform::fromTranslate(40, 30)},
                      MapCase{"turned", QTransform().translate(150, 20).rotate(35)},
                      MapCase{"tilted away", perspective(1.1, 0.08, 0.0018, 0.05, 1.0, 0.0004, 60, 40)},
                      MapCase{"seen from behind", perspective(-1.0, 0.02, -0.0015, 0.0, 1.1, 0.0, 260, 50)},
                      MapCase{"shrunk far off", perspective(0.4, 0.05, 0.001, 0.0, 0.45, 0.0, 100, 100)}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// A picture drawn in bands (as a border is) is the picture drawn whole: no pixel twice, none missed.
TEST(PlaneMapper, PartsThatTileThePictureDrawItWithoutASeam) {
    const QImage picture = striped(90, 70);
    const QTransform map = perspective(1.2, 0.1, 0.002, -0.05, 1.1, 0.001, 70, 50);
    QImage half(picture.size(), QImage::Format_ARGB32_Premultiplied);
    half.fill(0);
    // Translucent, so that a pixel drawn twice would show.
    QPainter(&half).drawImage(0, 0, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) {
            const QRgb p = half.pixel(x, y);
            half.setPixel(x, y, qPremultiply(qRgba(qRed(p), qGreen(p), qBlue(p), 128)));
        }
    const QRectF whole(0, 0, 90, 70);
    QImage once = blank(), banded = blank();
    PlaneMapper::draw(once, once.rect(), {&half, whole, whole, map, 1, 0});
    for (const QRectF& part : {QRectF(0, 0, 90, 13.5), QRectF(0, 56.5, 90, 13.5), QRectF(0, 13.5, 7, 43), QRectF(7, 13.5, 83, 43)})
        PlaneMapper::draw(banded, banded.rect(), {&half, whole, part, map, 1, 0});
    EXPECT_EQ(compare(banded, once, 0).worst, 0);
    // Stripes of rows drawn apart (as several threads do) make the same picture too.
    QImage striped3 = blank();
    for (int s = 0; s < 3; ++s) PlaneMapper::draw(striped3, striped3.rect(), {&half, whole, whole, map, 1, 0}, {s, 3});
    EXPECT_EQ(compare(striped3, once, 0).worst, 0);
}

TEST(PlaneMapper, AShadeDarkensAndOpacityLetsThroughWhatIsBelow) {
    QImage white(40, 40, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    const QRectF whole(0, 0, 40, 40);
    const QTransform map = QTransform().translate(100, 60).rotate(10);
    struct Case {
        double opacity;
        unsigned tint;
        int grey;  // in the middle, over black
    };
    for (const Case& c : {Case{1, 0, 255}, Case{1, 0x80000000u, 127}, Case{0.5, 0, 128}, Case{0.5, 0x80000000u, 64}}) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(Qt::black);
        PlaneMapper::draw(image, image.rect(), {&white, whole, whole, map, c.opacity, c.tint});
        const QPoint middle = map.map(QPointF(20, 20)).toPoint();
        EXPECT_NEAR(qRed(image.pixel(middle)), c.grey, 2) << c.opacity << " " << c.tint;
        EXPECT_EQ(qAlpha(image.pixel(middle)), 255);
    }
}

TEST(PlaneMapper, AMapThatCannotBeDrawnIsRefusedAndDrawsNothing) {
    const QImage picture = striped(50, 50);
    const QRectF whole(0, 0, 50, 50);
    // A corner behind the eye; a map that flattens the picture to a line; a picture not premultiplied.
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    for (const PlaneMapper::Drawing& d :
         {PlaneMapper::Drawing{&picture, whole, whole, perspective(1, 0, -0.03, 0, 1, 0, 10, 10), 1, 0},
          PlaneMapper::Drawing{&picture, whole, whole, QTransform(1, 1, 1, 1, 0, 0), 1, 0},
          PlaneMapper::Drawing{&straight, whole, whole, QTransform(), 1, 0}}) {
        EXPECT_FALSE(PlaneMapper::maps(d));
        QImage image = blank();
        PlaneMapper::draw(image, image.rect(), d);
        EXPECT_EQ(compare(image, blank(), 0).worst, 0);
    }
}

// Pixels an opaque drawing after it will cover are left out of a drawing, and the picture is the
// one drawing both whole gives, under every kind of map; a drawing that lets anything through hides
// nothing.
TEST(PlaneMapper, WhatAnOpaqueDrawingAfterItCoversIsLeftOutWithoutChangingThePicture) {
    QImage back = striped(120, 80);
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
            const QRgb p = back.pixel(x, y);
            back.setPixel(x, y, qPremultiply(qRgba(qRed(p), qGreen(p), qBlue(p), 160)));
        }
    // Opaque within a transparent frame of five pixels, as a card is within its rounded corners.
    QImage front(100, 70, QImage::Format_ARGB32_Premultiplied);
    front.fill(Qt::transparent);
    QPainter(&front).drawImage(5, 5, striped(90, 60).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const QRectF inner(5, 5, 90, 60);
    ASSERT_TRUE(PlaneMapper::opaqueWithin(front, inner.toRect()));
    EXPECT_FALSE(PlaneMapper::opaqueWithin(front, front.rect()));
    const QTransform backMap = perspective(1.2, 0.1, 0.001, -0.05, 1.1, 0.0005, 60, 40);
    for (const QTransform& frontMap : {perspective(1.1, 0.08, 0.0018, 0.05, 1.0, 0.0004, 90, 70),
                                       perspective(-1.0, 0.02, -0.0015, 0.0, 1.1, 0.0, 240, 60),
                                       QTransform().translate(150, 40).rotate(30)}) {
        const PlaneMapper::Drawing under{&back, QRectF(0, 0, 120, 80), QRectF(0, 0, 120, 80), backMap, 1, 0, {}};
        const PlaneMapper::Drawing over{&front, QRectF(0, 0, 100, 70), QRectF(0, 0, 100, 70), frontMap, 1, 0x40000000u, inner};
        const std::optional<PlaneMapper::Hidden> hidden = PlaneMapper::hides(over);
        ASSERT_TRUE(hidden.has_value());
        QImage whole = blank(), culled = blank(), alone = blank();
        PlaneMapper::draw(whole, whole.rect(), under);
        PlaneMapper::draw(whole, whole.rect(), over);
        PlaneMapper::draw(culled, culled.rect(), under, {}, {*hidden});
        PlaneMapper::draw(culled, culled.rect(), over);
        EXPECT_EQ(compare(culled, whole, 0).worst, 0);
        // The covered middle was not drawn at all.
        PlaneMapper::draw(alone, alone.rect(), under, {}, {*hidden});
        const QPoint middle = frontMap.map(QPointF(50, 35)).toPoint();
        EXPECT_EQ(alone.pixel(middle), blank().pixel(middle)) << middle.x() << "," << middle.y();
        // Faded, or without a part known to be opaque, it hides nothing.
        PlaneMapper::Drawing faded = over, unknown = over;
        faded.opacity = 0.99;
        unknown.opaque = QRectF();
        EXPECT_FALSE(PlaneMapper::hides(faded).has_value());
        EXPECT_FALSE(PlaneMapper::hides(unknown).has_value());
    }
}

TEST(PlaneMapper, HalvingAveragesEachBlockAndAnOddEdgeWithTransparency) {
    QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
    const QRgb left[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(100, 0, 0), qRgb(0, 100, 0)};
    picture.setPixel(0, 0, left[0]);
    picture.setPixel(1, 0, left[1]);
    picture.setPixel(0, 1, left[2]);
    picture.setPixel(1, 1, left[3]);
    picture.setPixel(2, 0, qRgb(200, 200, 200));
    picture.setPixel(2, 1, qRgb(200, 200, 200));
    const QImage half = PlaneMapper::halved(picture);
    ASSERT_EQ(half.size(), QSize(2, 1));
    EXPECT_EQ(half.pixel(0, 0), qRgb(89, 89, 64));
    // Two of its four pixels lie past the picture's edge: half covered.
    EXPECT_EQ(qAlpha(half.pixel(1, 0)), 128);
    EXPECT_EQ(qRed(half.pixel(1, 0)), 100);
}

// The layer painter draws a tilted card (a picture, a border, a shade over it) straight into an
// image of 32-bit pixels; on any other image the engine draws it. The two pictures agree.
TEST(LayerPainterDirect, ATiltedCardDrawnStraightIntoTheImageMatchesTheEnginesDrawing) {
    double now = 10;
    const auto held = MediaClock::hold([&] { return now; });
    const LayerRef root = Layer::make();
    root->setFrame(Rect(0, 0, 320, 240));
    const LayerRef holder = Layer::make();
    holder->setFrame(Rect(0, 0, 320, 240));
    holder->setSublayerTransform(Transform3D::perspective(500));
    const LayerRef card = Layer::make();
    card->setBounds(Rect(0, 0, 160, 100));
    card->setPosition({160, 120});
    card->setTransform(Transform3D::rotation(0.6, 0, 1, 0).then(Transform3D::rotation(0.3, 1, 0, 0)));
    card->setCornerRadius(12);
    card->setMasksToBounds(true);
    card->setBackground(QColor(60, 60, 60));
    card->setContents(striped(240, 150));
    card->setContentsGravity(Layer::Gravity::resizeAspectFill);
    card->setBorder(QColor(255, 255, 255, 200), 2);
    const LayerRef shade = Layer::make();
    shade->setFrame(Rect(0, 0, 160, 100));
    shade->setBackground(Qt::black);
    shade->setOpacity(0.3);
    card->addSublayer(shade);
    holder->addSublayer(card);
    root->addSublayer(holder);

    const auto paint = [&](QImage::Format format) {
        QImage image(320, 240, format);
        image.fill(qRgb(20, 30, 40));
        QPainter p(&image);
        LayerPainter::paint(p, *root, 240, now);
        p.end();
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage direct = paint(QImage::Format_RGB32);
    const QImage engine = paint(QImage::Format_RGB888);
    const Difference d = compare(direct, engine, 48);
    EXPECT_LT(d.mean, 2.0);
    EXPECT_LT(d.far, 500);  // the rounded edge and the border's, a pixel wide
    // The middle shows the picture, shaded.
    const std::array<Point, 4> corners = LayerPainter::corners(*card, now);
    const QPointF middle((corners[0].x + corners[2].x) / 2, 240 - (corners[0].y + corners[2].y) / 2);
    EXPECT_LE(compare(direct.copy(QRect(middle.toPoint(), QSize(4, 4))), engine.copy(QRect(middle.toPoint(), QSize(4, 4))), 0).worst, 6);
    // Drawn again unchanged, from what it kept: the same picture.
    EXPECT_EQ(compare(paint(QImage::Format_RGB32), direct, 0).worst, 0);

    // Halfway through a fade to another picture, both pictures show as the engine shows them.
    card->addAnimation(LayerAnimation::fadeTransition(1), "picture");
    QImage next(240, 150, QImage::Format_ARGB32_Premultiplied);
    next.fill(QColor(250, 200, 0));
    card->setContents(next);
    now += 0.5;
    const QImage fading = paint(QImage::Format_RGB32);
    const Difference f = compare(fading, paint(QImage::Format_RGB888), 48);
    EXPECT_LT(f.mean, 2.0);
    EXPECT_LT(f.far, 500);
    EXPECT_GT(compare(fading, direct, 0).worst, 40);
}

}  // namespace
}  // namespace ulv
