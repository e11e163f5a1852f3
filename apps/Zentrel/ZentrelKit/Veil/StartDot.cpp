// The dot is a layer painted into a 30 × 30 window that never takes input; it throbs by a scale
// animation on the layer, which the window repaints each display frame while it runs. Where nothing
// blends, the window is shaped to the dot as it is drawn at that moment.
#include "ZentrelKit/Veil/StartDot.h"

#include "ZentrelKit/Paint/Clearing.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "CommonKit/Ui/ScreenBackdrop.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Ui/Screen.h"
#include "Platform/Ui/UiWindow.h"
#include "ZentrelKit/Veil/Beneath.h"

#include <QPainter>
#include <QWidget>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace ulv::zentrel {

namespace {
constexpr double side = 30;
constexpr double dotSide = 16;
}  // namespace

class DotPanel : public QWidget {
public:
    DotPanel()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                               Qt::NoDropShadowWindowHint),
          root_(Layer::make()), dot_(Layer::make()) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setWindowRole(QString::fromLatin1(StartDot::role));
        setFixedSize(int(side), int(side));
        LayerTransaction t(LayerTransaction::withoutActions());
        root_->setFrame(Rect(0, 0, side, side));
        dot_->setFrame(Rect((side - dotSide) / 2, (side - dotSide) / 2, dotSide, dotSide));
        dot_->setCornerRadius(dotSide / 2);
        dot_->setBackground(QColor(255, 255, 255, int(255 * 0.9)));
        dot_->setBorder(QColor(0, 0, 0, int(255 * 0.55)), 2);
        root_->addSublayer(dot_);
        frames_.setInterval(16);
        frames_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frames_, &QTimer::timeout, this, [this] { frame(); });
    }

    void showAt(Point centre) {
        blends_ = UiScreen::compositorRuns();
        setAttribute(Qt::WA_TranslucentBackground, blends_);
        const Point tl = Screens::topLeft(centre);
        const QPoint corner(int(std::lround(tl.x - side / 2)), int(std::lround(tl.y - side / 2)));
        if (!blends_ && !isVisible()) {
            // Taken before the dot covers it, for the veil's picture of the screen.
            Beneath::keep(this, QRect(corner, size()), ScreenBackdrop::of(QRect(corner, size())));
        }
        move(corner);
        dot_->removeAnimation("throb");
        if (!DisplayOptions::reducesMotion(this)) dot_->addAnimation(StartDot::throb(), "throb");
        frame();
        if (!isVisible()) {
            winId();
            UiWindow::skipTaskbarAndPager(static_cast<std::uint32_t>(winId()));
            show();
        }
        raise();
        if (throbs()) frames_.start();
    }

    void conceal() {
        frames_.stop();
        hide();
        Beneath::drop(this);
    }

    ~DotPanel() override { Beneath::drop(this); }

    bool throbs() const { return dot_->animation("throb") != nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        clearWhereBlending(p, rect(), blends_);
        if (!blends_) p.fillRect(rect(), Qt::black);
        LayerPainter::paint(p, *root_, side, MediaClock::now());
    }

private:
    void frame() {
        if (!blends_) {
            // Shaped to the dot's disc as it is scaled now, one pixel wider for its border.
            const auto c = LayerPainter::corners(*dot_, MediaClock::now());
            const double w = std::abs(c[1].x - c[0].x);
            const QRectF disc(side / 2 - w / 2 - 0.5, side / 2 - w / 2 - 0.5, w + 1, w + 1);
            QPainterPath path;
            path.addEllipse(disc);
            setMask(QRegion(path.toFillPolygon().toPolygon()));
        }
        update();
    }

    LayerRef root_;
    LayerRef dot_;
    QTimer frames_;
    bool blends_ = false;
};

LayerAnimation StartDot::throb() {
    LayerAnimation a = LayerAnimation::basic("transform", Transform3D::scale(0.8, 0.8, 1),
                                             Transform3D::scale(1.35, 1.35, 1), 0.45);
    a.timing = TimingCurve::easeInOut();
    a.autoreverses = true;
    a.repeatCount = LayerAnimation::forever;
    return a;
}

StartDot::StartDot() = default;
StartDot::~StartDot() = default;

void StartDot::show(Point at) {
    MainThread::assertOn();
    if (!panel_) panel_ = std::make_unique<DotPanel>();
    panel_->showAt(at);
}

void StartDot::hide() {
    MainThread::assertOn();
    if (panel_) panel_->conceal();
}

bool StartDot::isShown() const { return panel_ && panel_->isVisible(); }

QWidget* StartDot::panel() const { return panel_.get(); }

bool StartDot::throbs() const { return isShown() && panel_->throbs(); }

}  // namespace ulv::zentrel
