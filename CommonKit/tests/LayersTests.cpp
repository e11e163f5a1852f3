// The layer tree without a screen: what layers present at chosen moments of the media clock, their
// animations read by key, transactions and their completions, where perspective puts a plane, and
// the pictures of planes layers of one look share.
#include "CommonKit/Layers/Layer.h"
#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace ulv {
namespace {

class Layers : public ::testing::Test {
protected:
    double clock = 100;
    std::shared_ptr<void> held = MediaClock::hold([this] { return clock; });

    static double opacity(const Layer& l, double at) { return std::get<double>(*l.presentedValue("opacity", at)); }
};

TEST_F(Layers, AChangeOutsideATransactionOrWithActionsOffTakesEffectAtOnce) {
    const LayerRef l = Layer::make();
    l->setOpacity(0.2);
    {
        LayerTransaction t(LayerTransaction::withoutActions());
        l->setOpacity(0.7);
    }
    EXPECT_TRUE(l->animationKeys().empty());
    EXPECT_DOUBLE_EQ(opacity(*l, clock), 0.7);
}

TEST_F(Layers, AnAnimatedTransactionMovesFromWhatWasPresentedAlongItsCurveAndCompletesAfterIt) {
    const LayerRef l = Layer::make();
    l->setOpacity(0);
    bool done = false;
    {
        LayerTransaction t(LayerTransaction::animated(1.0, TimingCurve{0.2, 0.9, 0.3, 1.0}));
        t.setCompletion([&] { done = true; });
        l->setOpacity(1);
    }
    ASSERT_NE(l->animation("opacity"), nullptr);
    EXPECT_DOUBLE_EQ(opacity(*l, clock), 0);
    // The curve runs far ahead of a straight line early on.
    EXPECT_GT(opacity(*l, clock + 0.25), 0.6);
    EXPECT_LT(opacity(*l, clock + 0.25), 1);
    l->prune(clock + 0.5);
    EXPECT_FALSE(done);
    l->prune(clock + 1.0);
    EXPECT_TRUE(done);
    EXPECT_EQ(l->animation("opacity"), nullptr);
    EXPECT_DOUBLE_EQ(opacity(*l, clock + 1.0), 1);
}

TEST_F(Layers, ACompletionWithoutAnimationsRunsAtTheCloseAndARemovedAnimationCompletesItsTransaction) {
    bool empty = false;
    {
        LayerTransaction t(LayerTransaction::withoutActions());
        t.setCompletion([&] { empty = true; });
    }
    EXPECT_TRUE(empty);
    const LayerRef l = Layer::make();
    bool done = false;
    {
        LayerTransaction t;
        t.setCompletion([&] { done = true; });
        l->addAnimation(LayerAnimation::basic("opacity", 0.0, 1.0, 5), "coming");
    }
    EXPECT_FALSE(done);
    l->removeAnimation("coming");
    EXPECT_TRUE(done);
}

TEST_F(Layers, ADelayedAnimationFilledBackwardsHoldsItsFirstValueUntilItBegins) {
    const LayerRef l = Layer::make();
    LayerAnimation a = LayerAnimation::basic("opacity", 0.0, 1.0, 0.25);
    a.beginTime = clock + 0.3;
    a.fill = LayerAnimation::Fill::backwards;
    l->addAnimation(a, "coming");
    EXPECT_DOUBLE_EQ(opacity(*l, clock), 0);
    EXPECT_DOUBLE_EQ(opacity(*l, clock + 0.3), 0);
    EXPECT_NEAR(opacity(*l, clock + 0.425), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(opacity(*l, clock + 0.6), 1);  // the layer's own value once it ended
    EXPECT_EQ(l->animationKeys(), std::vector<std::string>{"coming"});
}

TEST_F(Layers, KeyFramesStepAtRepeatedKeyTimesAndRepeatForever) {
    const LayerRef l = Layer::make();
    LayerAnimation blink = LayerAnimation::keyFrames("opacity", {1.0, 1.0, 0.0, 0.0}, {0, 0.5, 0.5, 1}, 1.1);
    blink.repeatCount = LayerAnimation::forever;
    l->addAnimation(blink, "blink");
    const struct {
        double at;
        double opacity;
    } table[] = {{0, 1}, {0.54, 1}, {0.56, 0}, {1.0, 0}, {1.11, 1}, {1000 * 1.1 + 0.6, 0}};
    for (const auto& row : table) EXPECT_DOUBLE_EQ(opacity(*l, clock + row.at), row.opacity) << row.at;
    l->prune(clock + 1e6);
    EXPECT_NE(l->animation("blink"), nullptr);
}

TEST_F(Layers, AReversingAnimationComesBackAlongItsCurveAndEachRepeatIsARoundTrip) {
    const LayerRef l = Layer::make();
    LayerAnimation a = LayerAnimation::basic("opacity", 0.0, 1.0, 1);
    a.timing = TimingCurve::easeIn();
    a.autoreverses = true;
    a.repeatCount = 2;
    a.fill = LayerAnimation::Fill::forwards;
    l->addAnimation(a, "pulse");
    EXPECT_LT(opacity(*l, clock + 0.25), 0.25) << "eased in on the way out";
    EXPECT_NEAR(opacity(*l, clock + 1.75), opacity(*l, clock + 0.25), 1e-9) << "and eased out on the way back";
    EXPECT_DOUBLE_EQ(opacity(*l, clock + 1), 1);
    EXPECT_DOUBLE_EQ(opacity(*l, clock + 2), 0);
    EXPECT_NEAR(opacity(*l, clock + 2.5), opacity(*l, clock + 0.5), 1e-9);
    l->prune(clock + 3.9);
    EXPECT_TRUE(l->animation("pulse")->isRunning(clock + 3.9));
    EXPECT_FALSE(l->animation("pulse")->isRunning(clock + 4));
    EXPECT_DOUBLE_EQ(opacity(*l, clock + 5), 0) << "held where it began, not at the layer's own 1";
}

TEST_F(Layers, AGroupPlaysItsAnimationsAndAnAdditiveOneAddsToTheLayersValue) {
    const LayerRef l = Layer::make();
    l->setPosition({50, 200});
    LayerAnimation rise = LayerAnimation::basic("position.y", -22.0, 0.0, 0.42);
    rise.additive = true;
    LayerAnimation entrance = LayerAnimation::group({LayerAnimation::basic("opacity", 0.0, 1.0, 0.42), rise}, 0.42);
    l->addAnimation(entrance, "entrance");
    EXPECT_EQ(std::get<Point>(*l->presentedValue("position", clock)), (Point{50, 178}));
    EXPECT_NEAR(l->presented(clock + 0.21).position.y, 189, 1e-9);
    EXPECT_NEAR(l->presented(clock + 0.21).opacity, 0.5, 1e-9);
    EXPECT_EQ(l->presented(clock + 0.42).position, (Point{50, 200}));
}

TEST_F(Layers, AnAnimationUnderATakenKeyReplacesTheOld) {
    const LayerRef l = Layer::make();
    l->addAnimation(LayerAnimation::basic("opacity", 0.0, 1.0, 1), "picture");
    l->addAnimation(LayerAnimation::basic("opacity", 0.5, 0.0, 1), "picture");
    EXPECT_EQ(l->animationKeys().size(), 1u);
    EXPECT_DOUBLE_EQ(opacity(*l, clock), 0.5);
}

TEST_F(Layers, AFadeRunsFromThePictureShownWhenItWasAdded) {
    const LayerRef l = Layer::make();
    QImage before(4, 4, QImage::Format_ARGB32);
    before.fill(Qt::red);
    l->setContents(before);
    l->addAnimation(LayerAnimation::fadeTransition(0.25), "picture");
    QImage after(4, 4, QImage::Format_ARGB32);
    after.fill(Qt::blue);
    l->setContents(after);
    const LayerLook half = l->presented(clock + 0.125);
    ASSERT_TRUE(half.fading);
    EXPECT_EQ(half.fading->first, before);
    EXPECT_NEAR(half.fading->second, 0.5, 1e-9);
    EXPECT_FALSE(l->presented(clock + 0.25).fading);
}

// A plane under a perspective: its corners land where the projective divide puts them.
TEST_F(Layers, APerspectiveSublayerTransformProjectsAPlaneAboutTheHoldersMiddle) {
    const LayerRef root = Layer::make();
    root->setFrame(Rect(0, 0, 800, 600));
    const LayerRef holder = Layer::make();
    holder->setFrame(Rect(0, 0, 800, 600));
    holder->setSublayerTransform(Transform3D::perspective(1000));
    const LayerRef turned = Layer::make(Layer::Kind::transform);
    turned->setPosition({400, 300});
    turned->setTransform(Transform3D::rotation(0.5, 0, 1, 0));
    const LayerRef card = Layer::make();
    card->setBounds(Rect(0, 0, 200, 100));
    card->setPosition({0, 0});
    root->addSublayer(holder);
    holder->addSublayer(turned);
    turned->addSublayer(card);
    const auto c = LayerPainter::corners(*card, clock);
    const Transform3D whole = Transform3D::rotation(0.5, 0, 1, 0).then(Transform3D::perspective(1000));
    const double xs[4] = {-100, 100, 100, -100}, ys[4] = {-50, -50, 50, 50};
    for (int i = 0; i < 4; ++i) {
        const Transformed t = whole.apply(xs[i], ys[i], 0);
        EXPECT_NEAR(c[i].x, 400 + t.x / t.w, 1e-9);
        EXPECT_NEAR(c[i].y, 300 + t.y / t.w, 1e-9);
    }
    // The painter's plane map sends the same corners to the same points (the view flipped once).
    const QTransform plane = LayerPainter::planeMap(LayerPainter::toRoot(*card, clock)) * QTransform(1, 0, 0, -1, 0, 600);
    const QPointF p = plane.map(QPointF(200, 100));
    EXPECT_NEAR(p.x(), c[2].x, 1e-6);
    EXPECT_NEAR(p.y(), 600 - c[2].y, 1e-6);
}

// The names of this process's threads that paint layers.
std::vector<std::string> paintingThreads() {
    std::vector<std::string> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.starts_with("layers.paint")) found.push_back(name);
    }
    return found;
}

// A scaled plane of `side` points filled with a colour, painted onto a target of its size.
QImage paintScaled(double side, double now) {
    const LayerRef root = Layer::make();
    root->setFrame(Rect(0, 0, side, side));
    const LayerRef plane = Layer::make();
    plane->setBounds(Rect(0, 0, side, side));
    plane->setPosition({side / 2, side / 2});
    plane->setBackground(Qt::red);
    plane->setTransform(Transform3D::scale(0.5, 0.5, 1));
    root->addSublayer(plane);
    QImage image{int(side), int(side), QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::black);
    QPainter p(&image);
    LayerPainter::paint(p, *root, side, now);
    return image;
}

TEST_F(Layers, ASmallTreeIsPaintedOnTheAskingThreadAndOnlyALargeFrameStartsPaintingThreads) {
    // A ring's or a ripple's size, scaled as a ripple grows: drawn here, and no thread waits idle for more.
    const QImage small = paintScaled(90, clock);
    EXPECT_EQ(small.pixelColor(45, 45), QColor(Qt::red));
    EXPECT_EQ(small.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_TRUE(paintingThreads().empty());

    // A frame of a whole screen's planes is shared out where the machine has cores to share it with.
    const QImage large = paintScaled(1200, clock);
    EXPECT_EQ(large.pixelColor(600, 600), QColor(Qt::red));
    EXPECT_EQ(large.pixelColor(100, 100), QColor(Qt::black));
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_FALSE(paintingThreads().empty());
    }
}

// Painting: a nearer card covers a farther one whatever their order, and a masked layer keeps only
// what its gradient lets through.
TEST_F(Layers, PaintingDrawsCardsBackToFrontAndMasksThroughAGradient) {
    const LayerRef root = Layer::make();
    root->setFrame(Rect(0, 0, 100, 100));
    const LayerRef depth = Layer::make(Layer::Kind::transform);
    depth->setPosition({50, 50});
    root->addSublayer(depth);
    const auto square = [&](QColor colour, double z) {
        const LayerRef l = Layer::make();
        l->setBounds(Rect(0, 0, 40, 40));
        l->setTransform(Transform3D::translation(0, 0, z));
        l->setBackground(colour);
        depth->addSublayer(l);
    };
    square(Qt::red, 10);   // nearer, added first
    square(Qt::blue, -10);
    const LayerRef faded = Layer::make();
    faded->setFrame(Rect(0, 0, 20, 100));
    faded->setBackground(Qt::white);
    const LayerRef mask = Layer::make(Layer::Kind::gradient);
    mask->setFrame(Rect(0, 0, 20, 100));
    mask->setGradient({QColor(255, 255, 255, 255), QColor(255, 255, 255, 0)}, {}, {0.5, 0}, {0.5, 1});
    faded->setMask(mask);
    root->addSublayer(faded);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    LayerPainter::paint(p, *root, 100, clock);
    p.end();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
    // The mask's opaque end is the bottom (y up): bright there, dark at the top.
    EXPECT_GT(qGray(image.pixel(10, 95)), 200);
    EXPECT_LT(qGray(image.pixel(10, 5)), 30);
}

// Cards drawn through pictures of their planes (scaled, so mapped straight into the target), each
// with a reflection drawn through a mask.
class SharedPictures : public Layers {
protected:
    // Starts with nothing kept.
    void SetUp() override {
        LayerPainter::setSharedCap(0);
        LayerPainter::setSharedCap(LayerPainter::sharedPicturesCap);
    }
    void TearDown() override { LayerPainter::setSharedCap(LayerPainter::sharedPicturesCap); }

    static QImage filled(QColor colour) {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }

    static void addCard(const LayerRef& root, const QImage& contents, Size size, Point at) {
        const auto face = [&](Point position) {
            const LayerRef l = Layer::make();
            l->setBounds(Rect(0, 0, size.width, size.height));
            l->setPosition(position);
            l->setTransform(Transform3D::scale(0.75, 0.75, 1));
            l->setCornerRadius(6);
            l->setMasksToBounds(true);
            l->setBackground(Qt::darkGray);
            l->setContents(contents);
            l->setContentsGravity(Layer::Gravity::resizeAspectFill);
            l->setContentsScale(2);
            root->addSublayer(l);
            return l;
        };
        face(at)->setBorder(Qt::white, 1);
        const LayerRef fadeOut = Layer::make(Layer::Kind::gradient);
        fadeOut->setFrame(Rect(0, 0, size.width, size.height));
        fadeOut->setGradient({QColor(255, 255, 255, 90), QColor(255, 255, 255, 0)}, {}, {0.5, 0}, {0.5, 0.6});
        face({at.x, at.y - size.height})->setMask(fadeOut);
    }

    QImage paint(const std::vector<std::tuple<QImage, Size, Point>>& cards) const {
        const LayerRef root = Layer::make();
        root->setFrame(Rect(0, 0, 300, 200));
        for (const auto& [contents, size, at] : cards) addCard(root, contents, size, at);
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        LayerPainter::paint(p, *root, 200, clock);
        return image;
    }
};

TEST_F(SharedPictures, LayersOfOneLookShareWhatIsBuiltAndAnotherLookGetsItsOwn) {
    const QImage red = filled(Qt::red);
    const QImage one = paint({{red, {80, 40}, {60, 150}}});
    const LayerPainter::Shared first = LayerPainter::shared();
    ASSERT_GT(first.pictures, 0u);

    // New layers of the same look, one where the first stood and one beside it: nothing more is
    // built, and both show what the first showed.
    const QImage two = paint({{red, {80, 40}, {60, 150}}, {red, {80, 40}, {200, 150}}});
    EXPECT_EQ(LayerPainter::shared().pictures, first.pictures);
    EXPECT_EQ(LayerPainter::shared().bytes, first.bytes);
    for (const QPoint at : {QPoint(60, 50), QPoint(33, 37), QPoint(60, 85), QPoint(60, 64)}) {
        EXPECT_EQ(two.pixel(at), one.pixel(at));
        EXPECT_EQ(two.pixel(at + QPoint(140, 0)), one.pixel(at));
    }

    // Another picture (even of the same pixels), or another size, is another look.
    for (const auto& [contents, size] : std::vector<std::pair<QImage, Size>>{{filled(Qt::red), {80, 40}}, {red, {70, 40}}}) {
        const std::size_t before = LayerPainter::shared().pictures;
        paint({{contents, size, {60, 150}}});
        EXPECT_GT(LayerPainter::shared().pictures, before);
    }
}

TEST_F(SharedPictures, WhatIsKeptStaysWithinItsCapLettingTheLeastRecentlyUsedGo) {
    paint({{filled(Qt::red), {80, 40}, {60, 150}}});
    const qsizetype cap = 3 * LayerPainter::shared().bytes;
    LayerPainter::setSharedCap(cap);
    QImage last;
    for (int i = 0; i < 10; ++i) {
        last = filled(QColor(20 * i, 100, 50));
        paint({{last, {80, 40}, {60, 150}}});
        EXPECT_LE(LayerPainter::shared().bytes, cap);
    }
    const std::size_t kept = LayerPainter::shared().pictures;
    EXPECT_GT(kept, 0u);
    paint({{last, {80, 40}, {60, 150}}});
    EXPECT_EQ(LayerPainter::shared().pictures, kept);
}

}  // namespace
}  // namespace ulv
