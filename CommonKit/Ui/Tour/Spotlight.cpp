// Drawing the dim, the hole and the ring, and the window that carries them.
#include "CommonKit/Ui/Tour/Spotlight.h"

#include "CommonKit/Ui/DisplayOptions.h"
#include "Platform/MainLoop/MainThread.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace ulv {

namespace {

QColor dimColour() { return QColor(0, 0, 0, static_cast<int>(std::lround(255 * SpotlightView::dimAlpha))); }

QPainterPath holePath(const QRectF& hole) {
    QPainterPath path;
    path.addRoundedRect(hole, SpotlightView::cornerRadius, SpotlightView::cornerRadius);
    return path;
}

}  // namespace

SpotlightView::SpotlightView(bool dim, bool blends, QWidget* parent) : QWidget(parent), dim_(dim), blends_(blends) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (blends_) setAttribute(Qt::WA_TranslucentBackground);
}

void SpotlightView::setHole(std::optional<QRectF> hole) {
    hole_ = hole;
    updateRing();
    updateShape();
    update();
}

bool SpotlightView::pulses() const { return pulse_ && pulse_->state() == QAbstractAnimation::Running; }

void SpotlightView::updateRing() {
    if (!hole_) {
        if (pulse_) {
            pulse_->stop();
            pulse_->deleteLater();
            pulse_ = nullptr;
        }
        ringOpacity_ = 1;
        return;
    }
    if (pulse_ || DisplayOptions::reducesMotion(this)) return;
    // From full to 0.45 in 0.9 s and back, for ever.
    pulse_ = new QVariantAnimation(this);
    pulse_->setDuration(1800);
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.8);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        const double share = t < 0.9 ? t / 0.9 : (1.8 - t) / 0.9;
        const double eased = share * share * (3 - 2 * share);
        ringOpacity_ = 1 - 0.55 * eased;
        update();
    });
    pulse_->start();
}

void SpotlightView::setBackdrop(QImage backdrop) {
    backdrop_ = std::move(backdrop);
    updateShape();
    update();
}

QRegion SpotlightView::shape() const {
    QRegion drawn;
    if (veils()) drawn = QRegion(rect());
    if (!hole_) return drawn;
    drawn -= QRegion(holePath(*hole_).toFillPolygon().toPolygon());
    QPainterPathStroker stroker;
    stroker.setWidth(ringWidth() + 2);
    drawn += QRegion(stroker.createStroke(holePath(*hole_)).toFillPolygon().toPolygon());
    return drawn;
}

void SpotlightView::updateShape() {
    if (blends_) return;
    QWidget* panel = window();
    const QRegion region = shape();
    // An empty shape would show the whole window: a view that draws nothing keeps one hidden pixel.
    panel->setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

void SpotlightView::resizeEvent(QResizeEvent*) { updateShape(); }

void SpotlightView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without blending the window is opaque: it shows the screen's picture, and the ring's edges and
    // the dim blend with that instead of with the live screen. Only the ring's stroke reaches into
    // the hole, and there the picture still matches what lies beneath.
    if (!blends_ && !backdrop_.isNull()) painter.drawImage(QPointF(0, 0), backdrop_);
    if (veils()) {
        QPainterPath dimmed;
        dimmed.setFillRule(Qt::OddEvenFill);
        dimmed.addRect(QRectF(rect()));
        if (hole_) dimmed.addPath(holePath(*hole_));
        painter.fillPath(dimmed, dimColour());
    }
    if (!hole_) return;
    const QPainterPath ring = holePath(*hole_);
    painter.setOpacity(ringOpacity_);
    // A soft shadow under the ring: black at 0.35 spread 3 pixels about it.
    painter.strokePath(ring, QPen(QColor(0, 0, 0, static_cast<int>(255 * 0.35 / 2)), ringWidth() + 6));
    painter.strokePath(ring, QPen(QColor(0, 0, 0, static_cast<int>(255 * 0.35)), ringWidth() + 2));
    painter.strokePath(ring, QPen(QColor(255, 255, 255, static_cast<int>(std::lround(255 * 0.88))), ringWidth()));
}

SpotlightPanel::SpotlightPanel(bool dim, bool blends, const QRect& screenFrame, QImage backdrop) {
    MainThread::assertOn();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (blends) setAttribute(Qt::WA_TranslucentBackground);
    setWindowRole("suite.tour.spotlight");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SpotlightView(dim, blends, this);
    layout->addWidget(view_);
    setGeometry(screenFrame);
    if (!blends) view_->setBackdrop(std::move(backdrop));
}

}  // namespace ulv
