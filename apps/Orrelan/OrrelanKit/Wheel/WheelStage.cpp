// Building the wheel's cards for a session and standing, shading, labelling, wrapping and exchanging
// them.
#include "OrrelanKit/Wheel/WheelStage.h"

#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "OrrelanCore/Windows/BoardTint.h"
#include "OrrelanKit/Wheel/WheelLook.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv::orrelan {

namespace {

std::optional<QColor> outlineOf(const Window& w) {
    const std::optional<BoardTint::Colour> c = BoardTint::colour(w.boardColour);
    if (!c) return std::nullopt;
    return QColor::fromRgbF(float(c->red), float(c->green), float(c->blue), 1);
}

// The layer's transform as shown now: its presented value mid-animation, else its own.
Transform3D shownTransform(const Layer& l) {
    return std::get<Transform3D>(*l.presentedValue("transform", MediaClock::now()));
}

}  // namespace

WheelStage::WheelStage() {
    for (const LayerRef& text : {caption, cardLabel}) {
        text->setAlignment(Layer::Alignment::center);
        text->setTruncation(Layer::Truncation::end);
        text->setOpacity(1);
    }
}

std::pair<QColor, double> WheelStage::border(bool pointed, bool front, const std::optional<QColor>& outline) {
    if (pointed) return {accentColour(), 4};
    if (front) return outline ? std::pair{*outline, 3.0} : std::pair{white(0.75), 2.0};
    return outline ? std::pair{*outline, 2.0} : std::pair{white(0.18), 1.0};
}

void WheelStage::setUp(const LayerRef& in, const Scene& sceneInUse, Size screenSize, double screenScale) {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    screen = screenSize;
    scale = screenScale;
    scene = sceneInUse;
    const Rect whole(0, 0, screen.width, screen.height);
    dim->setFrame(whole);
    dim->setBackground(QColor::fromRgbF(0, 0, 0, 0.66f));
    dim->setOpacity(1);
    perspective->setFrame(whole);
    perspective->setSublayerTransform(scene.perspective());
    perspective->addSublayer(tilt);
    tilt->addSublayer(axis);
    axis->addSublayer(wheel);
    rowLayer->setFrame(whole);
    for (const LayerRef& text : {caption, cardLabel}) text->setContentsScale(scale);
    for (const LayerRef& l : {dim, perspective, caption, cardLabel, rowLayer}) in->addSublayer(l);
}

std::optional<WheelLayout> WheelStage::build(const Session& session, bool iconsFade, const Icons& icons,
                                             const PictureStore<QImage>& pictures) {
    MainThread::assertOn();
    layout = WheelLayout::make(screen, static_cast<int>(session.shown().size()), session.scene());
    if (!layout) {
        projection.reset();
        return std::nullopt;
    }
    projection.emplace(*layout);
    tilt->setPosition(layout->tiltPosition());
    tilt->setTransform(layout->tilt());
    caption->setFrame(layout->captionFrame());
    wheel->removeAllSublayers();
    rowLayer->removeAllSublayers();
    axis->removeAllAnimations();
    axis->setTransform(Scene::axis(layout->radius()));
    std::vector<std::unique_ptr<Card>> made;
    for (std::size_t i = 0; i < session.shown().size(); ++i) {
        const Window& w = session.shown()[i];
        auto card = std::make_unique<Card>(icons ? icons(w) : std::nullopt, outlineOf(w),
                                           w.state.isBoard() ? std::optional<std::string>(w.title) : std::nullopt,
                                           layout->cardSize(w.size), scale, session.scene().reflectionGap);
        const std::optional<int> place = session.place(static_cast<int>(i));
        card->onWheel = place.has_value();
        card->place = place.value_or(0);
        card->angle = layout->angle(card->place);
        if (const QImage* picture = pictures.picture(w.number)) card->setPicture(*picture);
        if (card->onWheel) wheel->addSublayer(card->group);
        card->showIcon(iconsFade);
        if (session.usesRow()) {
            card->thumb->setOpacity(card->onWheel ? 0 : 1);
            rowLayer->addSublayer(card->thumb);
        }
        made.push_back(std::move(card));
    }
    cards = std::move(made);
    return layout;
}

Projection::Card WheelStage::projected(int i, std::optional<int> front, std::optional<int> pointed) const {
    const Card& c = *cards[static_cast<std::size_t>(i)];
    return {c.angle, c.size, front == i, pointed == i, c.onWheel};
}

std::optional<int> WheelStage::card(Point at, std::optional<int> front, std::optional<int> pointed,
                                    double wheelAngle) const {
    if (!projection) return std::nullopt;
    std::vector<Projection::Card> all;
    for (std::size_t i = 0; i < cards.size(); ++i) all.push_back(projected(static_cast<int>(i), front, pointed));
    return projection->card(at, all, wheelAngle, pointed);
}

bool WheelStage::isMoving(std::optional<int> i) const {
    if (!i || !has(*i)) return false;
    return cards[static_cast<std::size_t>(*i)]->group->isAnimating(MediaClock::now());
}

void WheelStage::paint(std::optional<int> front, std::optional<int> pointed, double wheelAngle, double duration) {
    MainThread::assertOn();
    if (!projection) return;
    LayerTransaction t(duration > 0 ? LayerTransaction::animated(duration, wheelCurve) : LayerTransaction::withoutActions());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        Card& c = *cards[i];
        if (!c.onWheel) continue;
        const Projection::Card p = projected(static_cast<int>(i), front, pointed);
        c.group->setTransform(projection->standing(p));
        const Projection::Look look = Projection::look(Projection::facing(c.angle, wheelAngle), p.isFront, p.isPointed);
        c.face->setOpacity(1);
        c.shade->setOpacity(look.shade);
        c.reflection->setOpacity(look.reflection);
        const auto [colour, width] = border(p.isPointed, p.isFront, c.outline);
        c.face->setBorder(colour, width);
    }
}

void WheelStage::showCaption(const Window& of, const std::optional<std::string>& label, std::optional<int> front,
                             std::optional<int> pointed, double wheelAngle) {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    std::vector<Layer::Run> runs{{QString::fromStdString(of.app), wheelFont(22, QFont::DemiBold), Qt::white}};
    const std::string detail = of.detail();
    if (!detail.empty()) runs.push_back({"\n" + QString::fromStdString(detail), wheelFont(15, QFont::Normal), white(0.7)});
    caption->setText(std::move(runs));
    placeLabel(front, pointed, wheelAngle);
    if (label)
        cardLabel->setText(QString::fromStdString(*label), wheelFont(15, QFont::Medium), white(0.85));
    else
        cardLabel->setText(std::vector<Layer::Run>{});
}

void WheelStage::placeLabel(std::optional<int> front, std::optional<int> pointed, double wheelAngle) {
    if (!front || !projection || !has(*front) || !cards[static_cast<std::size_t>(*front)]->onWheel) return;
    const Card& c = *cards[static_cast<std::size_t>(*front)];
    const Projection::Card p = projected(*front, front, pointed);
    const Transform3D standing = c.group->animationKeys().empty() ? projection->standing(p) : shownTransform(*c.group);
    const Rect r = projection->frame(p, standing, wheelAngle);
    const double y = projection->labelFoot(p, standing, wheelAngle);
    LayerTransaction t(LayerTransaction::withoutActions());
    cardLabel->setFrame(Rect(r.origin.x + r.size.width / 2 - screen.width / 2, y, screen.width, 24));
}

void WheelStage::raiseLabel(std::optional<int> front, std::optional<int> pointed, double wheelAngle, bool animated) {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    placeLabel(front, pointed, wheelAngle);
    cardLabel->setOpacity(1);
    if (!animated) return;
    LayerAnimation rise = LayerAnimation::basic("position.y", -scene.labelRise, 0.0, scene.labelIn);
    rise.additive = true;
    LayerAnimation entrance =
        LayerAnimation::group({LayerAnimation::basic("opacity", 0.0, 1.0, scene.labelIn), rise}, scene.labelIn);
    // The group and its two animations last as long, so easing each eases the whole.
    for (LayerAnimation& a : entrance.animations) a.timing = TimingCurve::easeOut();
    cardLabel->addAnimation(entrance, "entrance");
}

std::vector<WheelStage::Wrapped> WheelStage::wrapped(const std::vector<Session::Wrap>& wraps, const WheelLayout& with) {
    std::vector<Wrapped> out;
    for (const Session::Wrap& w : wraps) {
        if (!has(w.index)) continue;
        Card& c = *cards[static_cast<std::size_t>(w.index)];
        Wrapped record{&c, shownTransform(*c.group), shownTransform(*c.face)};
        c.place = w.to;
        c.angle = with.angle(w.to);
        out.push_back(record);
    }
    return out;
}

void WheelStage::animateWrap(const std::vector<Wrapped>& records, bool animated) {
    if (records.empty()) return;
    const double d = scene.arcWrap;
    LayerTransaction t(LayerTransaction::withoutActions());
    for (const Wrapped& r : records) {
        r.card->group->removeAnimation("transform");
        if (!animated) continue;
        r.card->group->addAnimation(LayerAnimation::basic("transform", r.standing, r.standing, d / 2), "wrap");
        r.card->face->addAnimation(LayerAnimation::basic("transform", r.face, r.face, d / 2), "wrap");
        for (const LayerRef& l : {r.card->face, r.card->reflection}) {
            const double shown = std::get<double>(*l->presentedValue("opacity", MediaClock::now()));
            l->addAnimation(LayerAnimation::keyFrames("opacity", {shown, 0.0, 0.0, shown}, {0, 0.45, 0.55, 1}, d), "wrap");
        }
    }
}

void WheelStage::exchange(int leaving, int joining, int place, bool flying, std::optional<int> front,
                          std::optional<int> pointed, double wheelAngle, const std::optional<Belt>& belt, double from,
                          double to, bool reducesMotion) {
    (void)wheelAngle;
    if (!layout || !projection || !has(leaving) || !has(joining)) return;
    Card& out = *cards[static_cast<std::size_t>(leaving)];
    Card& in = *cards[static_cast<std::size_t>(joining)];
    const Rect r = projection->frame(projected(leaving, front, pointed), from);
    {
        LayerTransaction t(LayerTransaction::withoutActions());
        out.onWheel = false;
        out.group->removeFromSuperlayer();
        out.thumb->setFrame(r);
        out.thumb->setOpacity(1);
        in.onWheel = true;
        in.place = place;
        in.angle = layout->angle(place);
        in.turnedOver = false;
        in.face->setTransform(Transform3D::identity());
        in.group->setTransform(projection->standing(projected(joining, front, pointed)));
        wheel->addSublayer(in.group);
    }
    const bool flies = flying && !reducesMotion;
    if (flies) {
        LayerTransaction t(LayerTransaction::animated(scene.rowMove, wheelCurve));
        in.thumb->setFrame(projection->frame(projected(joining, front, pointed), to));
        in.thumb->setOpacity(0);
        in.face->addAnimation(LayerAnimation::basic("opacity", 0.0, 1.0, scene.rowMove), "appear");
    } else {
        LayerTransaction t(LayerTransaction::withoutActions());
        in.thumb->setOpacity(0);
    }
    if (belt) layOutRow(*belt, flies ? scene.rowMove : 0);
}

void WheelStage::layOutRow(const Belt& belt, double duration) {
    const std::map<int, Rect> frames = belt.rowFrames(screen.width, scene);
    LayerTransaction t(duration > 0 ? LayerTransaction::animated(duration, wheelCurve) : LayerTransaction::withoutActions());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        Card& c = *cards[i];
        if (c.onWheel) continue;
        if (const auto it = frames.find(static_cast<int>(i)); it != frames.end()) c.thumb->setFrame(it->second);
        c.thumb->setOpacity(1);
    }
}

void WheelStage::tearDown() {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    wheel->removeAllSublayers();
    rowLayer->removeAllSublayers();
    for (const LayerRef& l : {dim, caption, cardLabel, rowLayer, tilt}) l->removeFromSuperlayer();
    perspective->removeFromSuperlayer();
    caption->setText(std::vector<Layer::Run>{});
    cardLabel->setText(std::vector<Layer::Run>{});
    cards.clear();
    layout.reset();
    projection.reset();
}

}  // namespace ulv::orrelan
