// The highlight's and the ripples' layers: their shapes from the settings, and their fades and
// growth as animations under keys, each set up in a transaction without implicit animations so
// that nothing but the animations asked for ever moves.
#include "PivveryKit/Overlay/OverlayLayers.h"

#include "PivveryKit/Settings/SettingsColour.h"

#include "PivveryCore/Pointer/ScreenShare.h"
#include "PivveryCore/Rules/Easing.h"
#include "PivveryCore/Rules/Limits.h"
#include "PivveryCore/Rules/Ripple.h"

#include "CommonKit/Layers/LayerTransaction.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>

namespace ulv::pivvery {

namespace {

// Below this the highlight counts as gone, and grows again when it comes back.
constexpr double goneOpacity = 0.02;
constexpr double growFrom = 0.6;
constexpr double shortest = 0.001;  // seconds; a fade shorter than this is no fade
constexpr double rippleAtLeast = 60;
constexpr double rippleShare = 1.25;
constexpr double rippleFill = 0.18;
constexpr double rippleLine = 3;
constexpr double rippleInset = 2;

QPainterPath ellipse(double inset, double diameter) {
    QPainterPath path;
    path.addEllipse(QRectF(inset, inset, diameter - 2 * inset, diameter - 2 * inset));
    return path;
}

Transform3D scaled(double s) { return Transform3D::scale(s, s, 1); }

TimingCurve curveOf(Easing easing) {
    const ControlPoints c = controlPoints(easing);
    return TimingCurve{c.x1, c.y1, c.x2, c.y2};
}

LayerAnimation timed(LayerAnimation a, TimingCurve timing) {
    a.timing = timing;
    return a;
}

}  // namespace

OverlayLayers::OverlayLayers(Settings& settings, const Rect& frame)
    : settings_(settings), frame_(frame), root_(Layer::make()), highlight_(Layer::make(Layer::Kind::shape)) {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    root_->setFrame(Rect(0, 0, frame.width(), frame.height()));
    highlight_->setOpacity(0);
    root_->addSublayer(highlight_);
}

double OverlayLayers::rippleDiameter(double highlightSize) { return std::max(rippleAtLeast, rippleShare * highlightSize); }

void OverlayLayers::moveHighlight(Point to) {
    // Outside every transaction a change takes effect at once, as without implicit animations; the
    // pointer's moves open none, so that following it costs no allocation.
    const auto local = ScreenShare::local(to, settings_.highlightSize(), frame_);
    if (local) highlight_->setPosition(*local);
    if (highlight_->isHidden() == bool(local)) highlight_->setHidden(!local);
}

void OverlayLayers::applySettings() {
    LayerTransaction t(LayerTransaction::withoutActions());
    const double size = settings_.highlightSize();
    const QColor colour = qColor(settings_.highlightColour());
    highlight_->setBounds(Rect(0, 0, size, size));
    if (settings_.highlightStyle() == HighlightStyle::disc) {
        highlight_->setPath(ellipse(0, size));
        highlight_->setFill(colour);
        highlight_->setStroke(std::nullopt);
    } else {
        const double width = Limits::ringThicknessForSize(settings_.ringThickness(), size);
        highlight_->setPath(ellipse(width / 2, size));
        highlight_->setFill(std::nullopt);
        highlight_->setStroke(Layer::Stroke{colour, width});
    }
    if (highlightShown_) highlight_->setOpacity(settings_.highlightOpacity());
}

void OverlayLayers::setHighlightShown(bool shown, bool instantly) {
    if (shown == highlightShown_) return;
    highlightShown_ = shown;
    const double target = shown ? settings_.highlightOpacity() : 0;
    const double duration = instantly ? 0 : shown ? settings_.appearTime() : settings_.fadeTime();
    const double now = MediaClock::now();
    const double opacity = std::get<double>(*highlight_->presentedValue("opacity", now));
    const double scale = std::get<Transform3D>(*highlight_->presentedValue("transform", now)).m11;
    {
        LayerTransaction t(LayerTransaction::withoutActions());
        highlight_->setOpacity(target);
        highlight_->setTransform(Transform3D::identity());
    }
    highlight_->removeAnimation(visibility);
    if (duration <= shortest) return;
    const TimingCurve curve = curveOf(settings_.easing());
    std::vector<LayerAnimation> parts{timed(LayerAnimation::basic("opacity", opacity, target, duration), curve)};
    // What comes up from nothing grows while it fades in; a reversed fade goes on from what shows.
    const double startScale = shown && opacity < goneOpacity ? growFrom : scale;
    if (startScale < 0.999)
        parts.push_back(timed(
            LayerAnimation::basic("transform", scaled(startScale), scaled(shown ? 1 : scale), duration), curve));
    highlight_->addAnimation(LayerAnimation::group(std::move(parts), duration), visibility);
}

void OverlayLayers::ripple(const Colour& colour, Point at) {
    const double d = rippleDiameter(settings_.highlightSize());
    const auto local = ScreenShare::local(at, d, frame_);
    if (!local) return;
    const QColor stroke = qColor(colour);
    QColor fill = stroke;
    fill.setAlphaF(rippleFill);
    LayerRef ring = Layer::make(Layer::Kind::shape);
    LayerTransaction t(LayerTransaction::withoutActions());
    ring->setContentsScale(scale_);
    ring->setBounds(Rect(0, 0, d, d));
    ring->setPosition(*local);
    ring->setPath(ellipse(rippleInset, d));
    ring->setFill(fill);
    ring->setStroke(Layer::Stroke{stroke, rippleLine});
    ring->setOpacity(0);
    root_->addSublayer(ring);
    // Each ripple takes only itself away, once its animation has played.
    t.setCompletion([weak = std::weak_ptr<Layer>(ring)] {
        if (LayerRef gone = weak.lock()) gone->removeFromSuperlayer();
    });
    ring->addAnimation(
        LayerAnimation::group({timed(LayerAnimation::basic("transform", scaled(Ripple::startScale), scaled(1), Ripple::duration),
                                     TimingCurve::easeOut()),
                               LayerAnimation::basic("opacity", 1.0, 0.0, Ripple::duration)},
                              Ripple::duration),
        rippling);
}

void OverlayLayers::setScale(double scale) {
    scale_ = scale;
    LayerTransaction t(LayerTransaction::withoutActions());
    root_->setContentsScale(scale);
    for (const LayerRef& layer : root_->sublayers()) layer->setContentsScale(scale);
}

}  // namespace ulv::pivvery
