// Making the tour's windows, cutting the holes, placing the card and letting it appear.
#include "CommonKit/Ui/Tour/TourLayer.h"

#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Ui/Tour/CardView.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "CommonKit/Ui/ScreenBackdrop.h"
#include "CommonKit/Ui/Tour/Spotlight.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Ui/Screen.h"

#include <QAccessible>
#include <QPainterPath>

#include <cmath>
#include <variant>

namespace ulv {

namespace {

constexpr double holeMargin = 10;

QRect qrect(const Rect& r) {
    return QRect(static_cast<int>(std::lround(r.minX())), static_cast<int>(std::lround(r.minY())),
                 static_cast<int>(std::lround(r.width())), static_cast<int>(std::lround(r.height())));
}

// The window that holds the card: floating over ordinary windows, never taking the focus. Like the
// spotlights it stands outside the window manager's stacking, so that it can stand above them.
class CardPanel : public QWidget {
public:
    explicit CardPanel(bool blends) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        if (blends) setAttribute(Qt::WA_TranslucentBackground);
        setWindowRole("suite.tour.card");
    }

    CardView* view() const { return view_; }
    // The view stands at the panel's corner, and the panel takes the view's size when it is placed:
    // no layout is kept, since a layout would hold the panel at least as large as the largest card it
    // ever held, past the frame it is given and off its mask.
    void setView(CardView* view) {
        if (view_) {
            view_->hide();
            view_->deleteLater();
        }
        view_ = view;
        view_->setParent(this);
        view_->move(0, 0);
        view_->show();
    }

private:
    CardView* view_ = nullptr;
};

}  // namespace

TourLayer::Seams TourLayer::Seams::live() {
    Seams seams;
    seams.screens = [] {
        std::vector<ScreenArea> areas;
        for (const Screens::Screen& s : Screens::screens())
            areas.push_back(ScreenArea{Screens::topLeft(s.frame), Screens::usableArea(s)});
        return areas;
    };
    seams.blends = [] { return UiScreen::compositorRuns(); };
    seams.backdrop = [](const QRect& frame) { return ScreenBackdrop::of(frame); };
    seams.sound = [] { UiScreen::bell(0.5); };
    return seams;
}

std::optional<Rect> TourLayer::hole(const std::optional<Rect>& target, const Rect& panelFrame) {
    if (!target) return std::nullopt;
    const Rect local(target->minX() - panelFrame.minX(), target->minY() - panelFrame.minY(), target->width(),
                     target->height());
    const Rect bounds(0, 0, panelFrame.width(), panelFrame.height());
    if (!local.intersects(bounds)) return std::nullopt;
    return Rect(local.minX() - holeMargin, local.minY() - holeMargin, local.width() + 2 * holeMargin,
                local.height() + 2 * holeMargin);
}

TourLayer::Placement TourLayer::place(Size card, bool middle, const std::optional<Rect>& target,
                                      const std::vector<Rect>& avoiding, const std::vector<ScreenArea>& screens) {
    const Rect first = screens.empty() ? Rect() : screens.front().visible;
    if (!target) return Placement{TourPlacement::place(card, first, middle), std::nullopt, Point{}};
    Rect on = first;
    for (const ScreenArea& s : screens) {
        if (s.visible.intersects(*target)) {
            on = s.visible;
            break;
        }
    }
    const TourPlacement::Placed placed = TourPlacement::place(card, *target, on, avoiding);
    const Point centre{target->minX() + target->width() / 2, target->minY() + target->height() / 2};
    return Placement{placed.origin, placed.side, Point{centre.x - placed.origin.x, centre.y - placed.origin.y}};
}

TourLayer::TourLayer(QColor accent, Seams seams)
    : seams_(std::move(seams)), accent_(accent), blends_(seams_.blends && seams_.blends()) {
    MainThread::assertOn();
    cardPanel_ = std::make_unique<CardPanel>(blends_);
    const bool dim = !DisplayOptions::current().increaseContrast;
    // Every picture is taken before the first spotlight shows, so that none holds another.
    for (const ScreenArea& screen : seams_.screens ? seams_.screens() : std::vector<ScreenArea>{}) {
        const QRect frame = qrect(screen.frame);
        QImage backdrop = !blends_ && dim && seams_.backdrop ? seams_.backdrop(frame) : QImage();
        dims_.push_back(std::make_unique<SpotlightPanel>(dim, blends_, frame, std::move(backdrop)));
    }
    for (auto& panel : dims_) {
        panel->show();
        panel->raise();
    }
}

TourLayer::~TourLayer() {
    self_.drop();
    hide();
    // The layer often goes from within a click on its own card: the card's window goes afterwards.
    if (cardPanel_) cardPanel_.release()->deleteLater();
}

CardView* TourLayer::cardView() const { return static_cast<CardPanel*>(cardPanel_.get())->view(); }

void TourLayer::placeHoles() {
    for (auto& panel : dims_) {
        const QRect g = panel->geometry();
        const auto made = hole(target_, Rect(g.x(), g.y(), g.width(), g.height()));
        panel->view()->setHole(made ? std::optional<QRectF>(QRectF(made->minX(), made->minY(), made->width(), made->height()))
                                    : std::nullopt);
    }
}

void TourLayer::show(const TourCard& card, const std::optional<Rect>& target, const std::vector<Rect>& avoiding) {
    MainThread::assertOn();
    card_ = card;
    target_ = target;
    avoiding_ = avoiding;
    placeHoles();

    auto relay = [weak = self_.weak()](std::function<void()> TourLayer::*action) {
        return [weak, action] {
            auto* self = weak.lock();
            if (!self) return;
            // A copy: the action may drop the layer, and with it the member.
            auto run = self->*action;
            if (run) run();
        };
    };
    auto* view = new CardView(card, accent_, relay(&TourLayer::onButton), relay(&TourLayer::onSkip),
                              relay(&TourLayer::onLater));
    auto* panel = static_cast<CardPanel*>(cardPanel_.get());
    panel->setView(view);
    cardSize_ = Size{static_cast<double>(view->width()), static_cast<double>(view->height())};
    placeCard();
    panel->show();
    panel->raise();

    view->appear(!card.button.has_value());

    // Assistive technology reads the card out as it appears.
    QAccessibleEvent alert(view, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void TourLayer::update(const std::optional<Rect>& target, const std::vector<Rect>& avoiding) {
    MainThread::assertOn();
    if (target == target_ && avoiding == avoiding_) return;
    if (!cardView()) return;
    target_ = target;
    avoiding_ = avoiding;
    placeHoles();
    placeCard();
}

void TourLayer::placeCard() {
    CardView* view = cardView();
    if (!view || !card_) return;
    const auto screens = seams_.screens ? seams_.screens() : std::vector<ScreenArea>{};
    const Placement placed = place(cardSize_, card_->isMiddle(), target_, avoiding_, screens);
    view->setArrow(placed.side, QPointF(placed.aim.x, placed.aim.y));
    QWidget* panel = cardPanel_.get();
    panel->setGeometry(qrect(Rect(placed.origin, cardSize_)));
    if (!blends_) {
        // Without blending, what lies outside the body and its arrow would show as a dark box.
        QPainterPath drawn;
        drawn.addRoundedRect(view->bodyRect(), CardView::cornerRadius, CardView::cornerRadius);
        if (placed.side) drawn.addPolygon(view->arrowPolygon());
        panel->setMask(QRegion(drawn.simplified().toFillPolygon().toPolygon()));
    }
    ++placements_;
}

void TourLayer::hide() {
    for (auto& panel : dims_) panel->hide();
    dims_.clear();
    if (cardPanel_) cardPanel_->hide();
}

void TourLayer::chime() {
    MainThread::assertOn();
    if (!DisplayOptions::current().interfaceSounds) return;
    if (seams_.sound) seams_.sound();
}

}  // namespace ulv
