// Showing one screen's layers. With a compositor the screen's one translucent panel repaints only
// the part the layers left or entered since the last frame. Without one, every layer has a small
// window shaped to its presented outline: a move only moves that window (the server keeps its
// picture, and the program paints nothing: the server fills the window with its colour), and its
// shape is made again only when what it draws or its size changes.
#include "PivveryKit/Overlay/ScreenOverlay.h"

#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Ui/Screen.h"
#include "Platform/Ui/ShapedMark.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace ulv::pivvery {

namespace {

// A display frame, in milliseconds.
constexpr int frameInterval = 16;
// Without blending a mark shows whole while it is there at all.
constexpr double thereFrom = 0.01;
// Room round a layer's square for its line's antialiased edge.
constexpr int margin = 2;

QRect qrect(const Rect& r) {
    return QRect(int(std::lround(r.minX())), int(std::lround(r.minY())), int(std::lround(r.width())),
                 int(std::lround(r.height())));
}

// The click-through window every surface shows in: above every window, never focused, out of the
// window manager's hands (so of taskbars and pagers) and with an empty input region.
void makeOverlayWindow(QWidget& w, bool translucent) {
    w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                     Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                     Qt::NoDropShadowWindowHint);
    w.setAttribute(Qt::WA_ShowWithoutActivating);
    w.setAttribute(Qt::WA_TransparentForMouseEvents);
    if (translucent) w.setAttribute(Qt::WA_TranslucentBackground);
    w.setWindowRole("pointer.overlay");
}

// Where a layer lies at `now`, in the screen's top-left coordinates: the transform from its own
// plane, and the whole pixels its square and line's edge cover. None when nothing of it shows.
struct Placed {
    QTransform toScreen;
    QRectF square;
};

std::optional<Placed> placed(const Layer& layer, double screenHeight, double now, double least) {
    if (layer.isHidden()) return std::nullopt;
    const LayerLook look = layer.presented(now);
    if (!(look.opacity >= least)) return std::nullopt;
    const QTransform flip(1, 0, 0, -1, 0, screenHeight);
    Placed p{LayerPainter::planeMap(LayerPainter::toRoot(layer, now)) * flip, {}};
    const Rect& b = look.bounds;
    p.square = p.toScreen.mapRect(QRectF(b.minX(), b.minY(), b.width(), b.height()));
    return p;
}

// The one translucent panel of a screen, painting the whole tree within what changed.
class FullPanel final : public QWidget, public OverlaySurface {
public:
    FullPanel(const Rect& frame, const LayerRef& root) : root_(root) {
        makeOverlayWindow(*this, true);
        setGeometry(qrect(Screens::topLeft(frame)));
        show();
        raise();
    }

    void present(double now) override {
        now_ = now;
        QRegion drawn;
        for (const LayerRef& layer : root_->sublayers())
            if (const auto p = placed(*layer, height(), now, 0.001))
                drawn += p->square.toAlignedRect().adjusted(-margin, -margin, margin, margin);
        const QRegion changed = drawn.united(drawn_);
        drawn_ = drawn;
        if (!changed.isEmpty()) update(changed);
    }
    void toFront() override { raise(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(event->rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        LayerPainter::paint(p, *root_, height(), now_ ? *now_ : MediaClock::now());
    }

private:
    LayerRef root_;
    QRegion drawn_;
    std::optional<double> now_;
};

// One layer's mark without a compositor: its outline as the window's shape, in the layer's colour.
// A translucent fill reads as nothing there, so only an opaque one shapes it.
class MarkWindow {
public:
    explicit MarkWindow(QRect screen) : screen_(screen) {}

    void follow(const Layer& layer, double now) {
        const auto p = placed(layer, screen_.height(), now, thereFrom);
        const bool opaqueFill = layer.fill() && layer.fill()->alpha() == 255;
        const QRect area = p ? p->square.toAlignedRect().adjusted(-margin, -margin, margin, margin)
                                   .intersected(QRect(QPoint(0, 0), screen_.size()))
                             : QRect();
        if (area.isEmpty() || (!opaqueFill && !layer.stroke())) {
            mark_.hide();
            return;
        }
        // What the shape depends on apart from the window's place: what the layer draws, how it is
        // turned and scaled, and where in its pixel it lies.
        const QTransform& m = p->toScreen;
        const QPointF offset = QPointF(m.dx(), m.dy()) - QPointF(area.topLeft());
        const Key key{layer.drawingVersion().first, m.m11(), m.m12(), m.m21(), m.m22(), offset.x(), offset.y(), area.size()};
        if (!(key == key_)) {
            key_ = key;
            QPainterPath outline;
            if (opaqueFill) outline = layer.path();
            if (layer.stroke()) {
                QPainterPathStroker stroker;
                stroker.setWidth(layer.stroke()->width);
                stroker.setCapStyle(layer.stroke()->cap);
                outline = outline.united(stroker.createStroke(layer.path()));
            }
            const QTransform local = m * QTransform::fromTranslate(-area.left(), -area.top());
            const QRegion shape(local.map(outline).toFillPolygon().toPolygon());
            std::vector<ShapedMark::Box> boxes;
            for (const QRect& r : shape) boxes.push_back({r.x(), r.y(), r.width(), r.height()});
            const QColor colour = opaqueFill ? *layer.fill() : layer.stroke()->colour;
            mark_.setColour(colour.red(), colour.green(), colour.blue());
            mark_.setShape(boxes);
        }
        const QPoint at = screen_.topLeft() + area.topLeft();
        mark_.setFrame({at.x(), at.y(), area.width(), area.height()});
        mark_.show();
    }
    void raise() { mark_.raise(); }

private:
    struct Key {
        std::uint64_t drawing = ~std::uint64_t(0);
        double m11 = 0, m12 = 0, m21 = 0, m22 = 0, dx = 0, dy = 0;
        QSize size;
        bool operator==(const Key&) const = default;
    };
    QRect screen_;
    Key key_;
    ShapedMark mark_;
};

// Without a compositor: a window for each layer of the tree, made when the layer comes and gone
// with it.
class ShapedMarks final : public OverlaySurface {
public:
    ShapedMarks(const Rect& frame, const LayerRef& root) : screen_(qrect(Screens::topLeft(frame))), root_(root) {}

    void present(double now) override {
        const auto& layers = root_->sublayers();
        std::erase_if(marks_, [&](const auto& m) {
            return std::none_of(layers.begin(), layers.end(), [&](const LayerRef& l) { return l.get() == m.first; });
        });
        for (const LayerRef& layer : layers) {
            auto& mark = marks_[layer.get()];
            if (!mark) mark = std::make_unique<MarkWindow>(screen_);
            mark->follow(*layer, now);
        }
    }
    void toFront() override {
        for (const auto& [layer, mark] : marks_) mark->raise();
    }

private:
    QRect screen_;
    LayerRef root_;
    std::map<const Layer*, std::unique_ptr<MarkWindow>> marks_;
};

QScreen* screenOf(const Rect& frame) {
    const Rect r = Screens::topLeft(frame);
    return QGuiApplication::screenAt(QPoint(int(r.minX() + r.width() / 2), int(r.minY() + r.height() / 2)));
}

double scaleOf(const Rect& frame) {
    const QScreen* screen = screenOf(frame);
    return screen ? screen->devicePixelRatio() : 1;
}

}  // namespace

ScreenOverlay::ScreenOverlay(const Rect& frame, Settings& settings)
    : layers_(settings, frame), blends_(UiScreen::compositorRuns()) {
    MainThread::assertOn();
    layers_.setScale(scaleOf(frame));
    if (blends_)
        surface_ = std::make_unique<FullPanel>(frame, layers_.root());
    else
        surface_ = std::make_unique<ShapedMarks>(frame, layers_.root());
    link_.setTimerType(Qt::PreciseTimer);
    link_.setInterval(frameInterval);
    QObject::connect(&link_, &QTimer::timeout, [this] { this->frame(); });
    // The screen's pixels per point may change while the overlay stands (the desktop's scale set
    // anew); the layers follow, ripples in flight too.
    if (QScreen* screen = screenOf(frame))
        scaleWatch_ = QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, &link_, [this] {
            layers_.setScale(scaleOf(layers_.frame()));
            refresh();
        });
}

ScreenOverlay::~ScreenOverlay() { close(); }

std::vector<std::shared_ptr<PointerOverlay>> ScreenOverlay::forEveryScreen(Settings& settings) {
    std::vector<std::shared_ptr<PointerOverlay>> made;
    for (const Screens::Screen& screen : Screens::screens()) made.push_back(std::make_shared<ScreenOverlay>(screen.frame, settings));
    return made;
}

void ScreenOverlay::close() {
    MainThread::assertOn();
    QObject::disconnect(scaleWatch_);
    link_.stop();
    surface_.reset();
}

void ScreenOverlay::frame() {
    if (!surface_) return;
    const double now = MediaClock::now();
    layers_.root()->prune(now);
    surface_->present(now);
    const auto& layers = layers_.root()->sublayers();
    if (std::none_of(layers.begin(), layers.end(), [&](const LayerRef& l) { return l->isAnimating(now); })) link_.stop();
}

void ScreenOverlay::refresh() {
    if (!surface_) return;
    surface_->present(MediaClock::now());
    // Frames run only while something plays.
    if (!link_.isActive()) link_.start();
}

void ScreenOverlay::applySettings() {
    MainThread::assertOn();
    layers_.applySettings();
    refresh();
}

void ScreenOverlay::moveHighlight(Point to) {
    MainThread::assertOn();
    layers_.moveHighlight(to);
    if (!surface_) return;
    // A move alone starts no frames: the next frame, if one runs, shows it anyway.
    surface_->present(MediaClock::now());
}

void ScreenOverlay::setHighlightShown(bool shown, bool instantly) {
    MainThread::assertOn();
    if (shown == layers_.highlightShown()) return;
    layers_.setHighlightShown(shown, instantly);
    if (shown && surface_) surface_->toFront();
    refresh();
}

void ScreenOverlay::ripple(const Colour& colour, Point at) {
    MainThread::assertOn();
    const std::size_t before = layers_.root()->sublayers().size();
    layers_.ripple(colour, at);
    if (layers_.root()->sublayers().size() == before) return;
    refresh();
    if (surface_) surface_->toFront();
}

}  // namespace ulv::pivvery
