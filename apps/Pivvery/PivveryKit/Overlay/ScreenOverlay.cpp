// Drawing the highlight and the ripples, fading and growing them, and keeping each window to its
// screen. Painting happens only while something moves or fades: the animations stop when done, and
// a mark at rest asks for nothing.
#include "PivveryKit/Overlay/ScreenOverlay.h"

#include "PivveryKit/Settings/SettingsColour.h"

#include "PivveryCore/Pointer/ScreenShare.h"
#include "PivveryCore/Rules/Easing.h"
#include "PivveryCore/Rules/Limits.h"
#include "PivveryCore/Rules/Ripple.h"

#include "CommonKit/Desktop/Screens.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Ui/Screen.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>

#include <algorithm>
#include <cmath>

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

QRectF topLeftFrame(const Rect& frame) {
    const Rect r = Screens::topLeft(frame);
    return QRectF(r.minX(), r.minY(), r.width(), r.height());
}

QPointF topLeftPoint(Point p) {
    const Point q = Screens::topLeft(p);
    return QPointF(q.x, q.y);
}

QEasingCurve curve(Easing easing) {
    const ControlPoints c = controlPoints(easing);
    QEasingCurve out(QEasingCurve::BezierSpline);
    out.addCubicBezierSegment(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2), QPointF(1, 1));
    return out;
}

}  // namespace

MarkWindow::MarkWindow(QRectF screen, bool blends) : screen_(screen), blends_(blends) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (blends_) setAttribute(Qt::WA_TranslucentBackground);
    setWindowRole("pointer.mark");
}

void MarkWindow::draw(Look look, double diameter, const QColor& colour, double lineWidth, QPointF centre) {
    look_ = look;
    diameter_ = diameter;
    colour_ = colour;
    lineWidth_ = lineWidth;
    centre_ = centre;
    place();
}

void MarkWindow::setOpacityAndScale(double opacity, double scale) {
    const bool reshape = scale != scale_;
    opacity_ = opacity;
    scale_ = scale;
    if (reshape) place();
    // Without a compositor nothing blends: the mark shows whole while it is there at all.
    const bool there = opacity_ >= goneOpacity / 2;
    const bool wasThere = isVisible();
    if (there != wasThere) setVisible(there);
    if (there && !wasThere) raise();
    if (there) update();
}

QPainterPath MarkWindow::outline(QPointF origin) const {
    const double d = diameter_ * scale_;
    const QPointF c = centre_ - origin;
    QPainterPath path;
    if (look_ == Look::ring) {
        const double t = lineWidth_ * scale_;
        path.addEllipse(c, (d - t) / 2, (d - t) / 2);
    } else if (look_ == Look::ripple) {
        path.addEllipse(c, d / 2 - rippleInset * scale_, d / 2 - rippleInset * scale_);
    } else {
        path.addEllipse(c, d / 2, d / 2);
    }
    return path;
}

void MarkWindow::place() {
    const double d = diameter_ * std::max(scale_, 1.0);
    const QRectF square(centre_.x() - d / 2 - 1, centre_.y() - d / 2 - 1, d + 2, d + 2);
    const QRect area = square.intersected(screen_).toAlignedRect();
    if (area.isEmpty()) {
        hide();
        return;
    }
    if (geometry() != area) setGeometry(area);
    if (!blends_) {
        // Shaped to what it paints: the ring's line, the disc, or the ripple's edge.
        const QPainterPath path = outline(area.topLeft());
        QRegion shape;
        if (look_ == Look::disc) {
            shape = QRegion(path.toFillPolygon().toPolygon());
        } else {
            QPainterPathStroker stroker;
            stroker.setWidth((look_ == Look::ring ? lineWidth_ : rippleLine) * scale_);
            shape = QRegion(stroker.createStroke(path).toFillPolygon().toPolygon());
        }
        setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
    }
    update();
}

void MarkWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, blends_);
    if (blends_) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(opacity_);
    }
    const QPainterPath path = outline(geometry().topLeft());
    switch (look_) {
    case Look::disc:
        painter.fillPath(path, colour_);
        break;
    case Look::ring:
        painter.strokePath(path, QPen(colour_, lineWidth_ * scale_));
        break;
    case Look::ripple: {
        if (blends_) {
            QColor fill = colour_;
            fill.setAlphaF(rippleFill);
            painter.fillPath(path, fill);
        }
        painter.strokePath(path, QPen(colour_, rippleLine * scale_));
        break;
    }
    }
}

ScreenOverlay::ScreenOverlay(const Rect& frame, Settings& settings)
    : frame_(frame), settings_(settings), blends_(UiScreen::compositorRuns()) {
    MainThread::assertOn();
    highlight_ = new MarkWindow(topLeftFrame(frame_), blends_);
}

ScreenOverlay::~ScreenOverlay() { close(); }

std::vector<std::shared_ptr<PointerOverlay>> ScreenOverlay::forEveryScreen(Settings& settings) {
    std::vector<std::shared_ptr<PointerOverlay>> made;
    for (const Screens::Screen& screen : Screens::screens()) made.push_back(std::make_shared<ScreenOverlay>(screen.frame, settings));
    return made;
}

std::size_t ScreenOverlay::ripples() const {
    return static_cast<std::size_t>(std::count_if(ripples_.begin(), ripples_.end(), [](const auto& r) { return !r.isNull(); }));
}

void ScreenOverlay::close() {
    if (fade_) fade_->stop();
    delete fade_.data();
    delete highlight_.data();
    for (const auto& ripple : ripples_) delete ripple.data();
    ripples_.clear();
}

void ScreenOverlay::redrawHighlight() {
    if (!highlight_) return;
    const double size = settings_.highlightSize();
    const auto local = centre_ ? ScreenShare::local(*centre_, size, frame_) : std::nullopt;
    if (!local) {
        // The pointer's square does not reach this screen.
        highlight_->hide();
        return;
    }
    const bool ring = settings_.highlightStyle() == HighlightStyle::ring;
    highlight_->draw(ring ? MarkWindow::Look::ring : MarkWindow::Look::disc, size, qColor(settings_.highlightColour()),
                     ring ? Limits::ringThicknessForSize(settings_.ringThickness(), size) : 0, topLeftPoint(*centre_));
    highlight_->setOpacityAndScale(highlight_->opacity(), highlight_->scale());
}

void ScreenOverlay::applySettings() {
    MainThread::assertOn();
    if (shown_ && !(fade_ && fade_->state() == QAbstractAnimation::Running) && highlight_)
        highlight_->setOpacityAndScale(settings_.highlightOpacity(), 1);
    redrawHighlight();
}

void ScreenOverlay::moveHighlight(Point to) {
    MainThread::assertOn();
    centre_ = to;
    redrawHighlight();
}

void ScreenOverlay::setHighlightShown(bool shown, bool instantly) {
    MainThread::assertOn();
    if (shown == shown_ || !highlight_) return;
    shown_ = shown;
    const double target = shown ? settings_.highlightOpacity() : 0;
    const double duration = instantly ? 0 : shown ? settings_.appearTime() : settings_.fadeTime();
    const double opacity = highlight_->opacity();
    const double scale = highlight_->scale();
    if (fade_) {
        fade_->stop();
        delete fade_.data();
    }
    if (duration <= shortest) {
        highlight_->setOpacityAndScale(target, 1);
        return;
    }
    const double startScale = shown && opacity < goneOpacity ? growFrom : scale;
    const double endScale = shown ? 1 : scale;
    const bool grows = startScale < 0.999;
    auto* fade = new QVariantAnimation(highlight_);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(static_cast<int>(std::lround(duration * 1000)));
    fade->setEasingCurve(curve(settings_.easing()));
    QPointer<MarkWindow> mark = highlight_;
    QObject::connect(fade, &QVariantAnimation::valueChanged, fade, [mark, opacity, target, grows, startScale, endScale](const QVariant& v) {
        if (!mark) return;
        const double t = v.toDouble();
        mark->setOpacityAndScale(opacity + (target - opacity) * t, grows ? startScale + (endScale - startScale) * t : 1);
    });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScreenOverlay::ripple(const Colour& colour, Point at) {
    MainThread::assertOn();
    const double d = std::max(rippleAtLeast, rippleShare * settings_.highlightSize());
    if (!ScreenShare::local(at, d, frame_)) return;
    std::erase_if(ripples_, [](const auto& r) { return r.isNull(); });
    auto* mark = new MarkWindow(topLeftFrame(frame_), blends_);
    mark->draw(MarkWindow::Look::ripple, d, qColor(colour), rippleLine, topLeftPoint(at));
    ripples_.push_back(mark);
    auto* grow = new QVariantAnimation(mark);
    grow->setStartValue(0.0);
    grow->setEndValue(1.0);
    grow->setDuration(static_cast<int>(std::lround(Ripple::duration * 1000)));
    QObject::connect(grow, &QVariantAnimation::valueChanged, mark, [mark](const QVariant& v) {
        const double t = v.toDouble();
        // The scale eases out; the opacity falls evenly.
        const double eased = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
        mark->setOpacityAndScale(1 - t, Ripple::startScale + (1 - Ripple::startScale) * eased);
    });
    QObject::connect(grow, &QVariantAnimation::finished, mark, [mark] { mark->deleteLater(); });
    mark->setOpacityAndScale(1, Ripple::startScale);
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace ulv::pivvery
