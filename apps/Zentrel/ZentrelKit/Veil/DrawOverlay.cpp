// The veil's windows and the box drawn in them. Each monitor gets one override-redirect window above
// every other; it takes the clicks that land on it, so a click that ends the box is never the app's
// below. The box is three layers (outline, pill, size text) changed without animation and painted
// over the tint; only the part of the window the box left or entered is painted again.
#include "ZentrelKit/Veil/DrawOverlay.h"

#include "ZentrelKit/Paint/Clearing.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "CommonKit/Ui/ScreenBackdrop.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Ui/Screen.h"
#include "Platform/Ui/UiWindow.h"
#include "Platform/X11/Reply.h"
#include "ZentrelCore/Box/Box.h"
#include "ZentrelKit/Veil/Beneath.h"
#include "ZentrelKit/Veil/StartDot.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ulv::zentrel {

namespace {

constexpr double tintAlpha = 0.12;

const QFont& labelFont() {
    static const QFont font = [] {
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        return f;
    }();
    return font;
}

QRect qrect(const Rect& r) {
    return QRect(int(std::lround(r.minX())), int(std::lround(r.minY())), int(std::lround(r.width())),
                 int(std::lround(r.height())));
}

QColor white(double alpha) { return QColor(255, 255, 255, int(std::lround(255 * alpha))); }

}  // namespace

// The view of one screen: the tint (over the screen's picture where nothing blends) and the box.
class VeilPanel : public QWidget {
public:
    VeilPanel(const Rect& frame, std::function<void()> onClick)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
          onClick_(std::move(onClick)), frame_(frame), blends_(UiScreen::compositorRuns()), root_(Layer::make()),
          shape_(Layer::make(Layer::Kind::shape)), pill_(Layer::make()), label_(Layer::make(Layer::Kind::text)) {
        MainThread::assertOn();
        setAttribute(Qt::WA_ShowWithoutActivating);
        if (blends_) setAttribute(Qt::WA_TranslucentBackground);
        setWindowRole(QStringLiteral("zentrel.veil"));
        setGeometry(qrect(frame));
        if (!blends_) {
            backdrop_ = ScreenBackdrop::of(qrect(frame));
            Beneath::mend(backdrop_, qrect(frame));
        }
        const double scale = devicePixelRatioF();
        LayerTransaction t(LayerTransaction::withoutActions());
        root_->setFrame(Rect(0, 0, frame.width(), frame.height()));
        shape_->setStroke(Layer::Stroke{Qt::white, 2});
        pill_->setBackground(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.8f));
        for (const LayerRef& l : {shape_, pill_, label_}) {
            l->setContentsScale(scale);
            l->setHidden(true);
            root_->addSublayer(l);
        }
    }

    void present() {
        winId();
        UiWindow::skipTaskbarAndPager(static_cast<std::uint32_t>(winId()));
        show();
        raise();
        // The start dot stays above the veil that comes after it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowRole() == StartDot::role) w->raise();
    }

    // Draws the box (top-left coordinates), or nothing of it when it lies on another screen.
    void showBox(const Rect& box) {
        LayerTransaction t(LayerTransaction::withoutActions());
        for (const LayerRef& l : {shape_, pill_, label_}) l->setHidden(true);
        QRect drawn;
        const Rect local(box.minX() - frame_.minX(), frame_.maxY() - box.maxY(), box.width(), box.height());
        const Rect bounds(0, 0, frame_.width(), frame_.height());
        if (box.width() > 0 && box.height() > 0 && local.intersects(bounds)) {
            const bool usable = Box::isUsable(box);
            const double radius = std::min({10.0, local.width() / 2, local.height() / 2});
            QPainterPath path;
            const Rect in = local.insetBy(1, 1);
            path.addRoundedRect(QRectF(in.minX(), in.minY(), in.width(), in.height()), radius, radius);
            shape_->setFrame(bounds);
            shape_->setPath(path);
            shape_->setFill(white(usable ? 0.22 : 0.1));
            shape_->setStroke(Layer::Stroke{usable ? palette().color(QPalette::Highlight) : white(0.6), 2});
            shape_->setHidden(false);
            char text[64];
            std::snprintf(text, sizeof text, "%.0f × %.0f", box.width(), box.height());
            const QString size = QString::fromUtf8(text);
            const QFontMetricsF metrics(labelFont());
            const double tw = metrics.horizontalAdvance(size), th = metrics.height();
            if (local.width() > tw + 28 && local.height() > th + 20) {
                const Point c{local.minX() + local.width() / 2, local.minY() + local.height() / 2};
                const Rect pill(c.x - tw / 2 - 10, c.y - th / 2 - 5, tw + 20, th + 10);
                pill_->setFrame(pill);
                pill_->setCornerRadius(pill.height() / 2);
                label_->setText(size, labelFont(), Qt::white);
                label_->setFrame(Rect(c.x - tw / 2, c.y - th / 2, std::ceil(tw), std::ceil(th)));
                pill_->setHidden(false);
                label_->setHidden(false);
            }
            drawn = qrect(Rect(box.minX() - frame_.minX(), box.minY() - frame_.minY(), box.width(), box.height()))
                        .adjusted(-3, -3, 3, 3);
        }
        // What the old box covered and what the new one does.
        update(drawn_.united(drawn));
        drawn_ = drawn;
    }

    bool showsBox() const { return !shape_->isHidden(); }
    bool blends() const { return blends_; }

    // Goes once it is no longer needed. A panel whose click ended the veil stays mapped, shaped to one
    // point, until that button is released: the release is then ours too, never the window's below.
    void retire() {
        if (pressedAt_) {
            retiring_ = true;
            setMask(QRegion(QRect(*pressedAt_, QSize(1, 1))));
            QTimer::singleShot(2000, this, [this] { finishRetiring(); });
            return;
        }
        hide();
        deleteLater();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        pressedAt_ = event->position().toPoint();
        if (onClick_) onClick_();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->buttons() == Qt::NoButton) finishRetiring();
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setClipRegion(event->region());
        clearWhereBlending(p, rect(), blends_);
        if (!blends_ && !backdrop_.isNull()) p.drawImage(QPointF(0, 0), backdrop_);
        else if (!blends_) p.fillRect(rect(), Qt::black);
        p.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * tintAlpha))));
        p.setRenderHint(QPainter::Antialiasing);
        LayerPainter::paint(p, *root_, frame_.height(), MediaClock::now());
    }

private:
    void finishRetiring() {
        pressedAt_.reset();
        if (!retiring_) return;
        retiring_ = false;
        hide();
        deleteLater();
    }

    std::function<void()> onClick_;
    std::optional<QPoint> pressedAt_;
    bool retiring_ = false;
    Rect frame_;  // top-left coordinates
    bool blends_;
    QImage backdrop_;
    LayerRef root_, shape_, pill_, label_;
    QRect drawn_;
};

DrawOverlay::DrawOverlay() = default;

DrawOverlay::~DrawOverlay() {
    self_.drop();
    timer_.reset();
    panels_.clear();
}

void DrawOverlay::show(Point at) {
    MainThread::assertOn();
    if (showsPanels()) return;
    const std::vector<Screens::Screen> screens = Screens::screens();
    if (screens.empty()) return;
    const Screens::Screen* anchorScreen = &screens.front();
    for (const Screens::Screen& s : screens)
        if (Screens::mouseInRect(at, s.frame)) {
            anchorScreen = &s;
            break;
        }
    anchorPoint_ = at;
    anchor_ = Screens::topLeft(at);
    bounds_ = Screens::usableArea(*anchorScreen);
    box_ = Box::rect(anchor_, anchor_, bounds_);
    drawingBegan_ = false;
    auto weak = self_.weak();
    for (const Screens::Screen& s : screens) {
        panels_.push_back(std::make_unique<VeilPanel>(Screens::topLeft(s.frame), [weak] {
            if (DrawOverlay* o = weak.lock()) o->clicked();
        }));
        panels_.back()->present();
    }
    timer_ = Timer::onMain(1.0 / 60, true, std::nullopt, [weak](Timer&) {
        if (DrawOverlay* o = weak.lock()) o->tick();
    });
    compositor_ = UiScreen::onCompositorChange([weak](bool) {
        if (DrawOverlay* o = weak.lock()) o->followCompositor();
    });
    update(true);
}

void DrawOverlay::followCompositor() {
    // Every panel was made for the other way of drawing. They go first, and only once the server
    // has taken them off the screen is the veil made again from its anchor, so that a picture of the
    // screen taken where nothing blends any more does not show them; the box goes on as drawn.
    const bool began = drawingBegan_;
    const Point anchor = anchorPoint_;
    hide();
    if (xcb_connection_t* c = UiWindow::toolkitConnection())
        (void)X11::reply<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c), X11::Deadline::after(X11::defaultTimeout()));
    // A drawing already begun is not begun again.
    std::function<void()> tell = began ? std::exchange(onDrawingBegan, nullptr) : nullptr;
    show(anchor);
    if (!began) return;
    onDrawingBegan = std::move(tell);
    drawingBegan_ = true;
}

void DrawOverlay::hide() {
    MainThread::assertOn();
    timer_.reset();
    compositor_.cancel();
    // A click on a panel hides the veil from within that panel's own event: each goes once the event
    // is over.
    for (auto& p : panels_) p.release()->retire();
    panels_.clear();
}

void DrawOverlay::tick() {
    if (keysAreDown && !keysAreDown()) {
        if (onKeysGone) onKeysGone();
        return;
    }
    update(false);
}

void DrawOverlay::update(bool force) {
    MainThread::assertOn();
    const std::optional<Point> pointer = Screens::pointer();
    if (!pointer) return;
    const Rect box = Box::rect(anchor_, *pointer, bounds_);
    if (box == box_ && !force) return;
    box_ = box;
    for (auto& p : panels_) p->showBox(box_);
    if (!drawingBegan_ && std::max(box_.width(), box_.height()) > 4) {
        drawingBegan_ = true;
        if (onDrawingBegan) onDrawingBegan();
    }
}

std::optional<DrawOverlay::Finished> DrawOverlay::finish() {
    MainThread::assertOn();
    if (!showsPanels()) return std::nullopt;
    update(false);
    const bool usable = Box::isUsable(box_);
    hide();
    if (!usable) return std::nullopt;
    return Finished{box_, bounds_};
}

bool DrawOverlay::screensChanged() {
    MainThread::assertOn();
    if (!showsPanels()) return true;
    const Point remembered = anchorPoint_;
    hide();
    for (const Screens::Screen& s : Screens::screens())
        if (Screens::mouseInRect(remembered, s.frame)) {
            show(remembered);
            return showsPanels();
        }
    return false;
}

void DrawOverlay::clicked() {
    hide();
    if (onCancelled) onCancelled();
}

std::vector<QWidget*> DrawOverlay::panels() const {
    std::vector<QWidget*> out;
    for (const auto& p : panels_) out.push_back(p.get());
    return out;
}

bool DrawOverlay::follows() const { return timer_ && timer_->isActive(); }

}  // namespace ulv::zentrel
