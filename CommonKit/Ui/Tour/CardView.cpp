// Building a card from its kind, drawing its body and arrow, and its entrance, wave and check.
#include "CommonKit/Ui/Tour/CardView.h"

#include "CommonKit/Ui/Tour/CardPictures.h"
#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "CommonKit/Ui/HoverButton.h"
#include "CommonKit/Ui/Tour/KeyCapsView.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Tour/Motion.h"
#include "CommonKit/Ui/Symbols.h"
#include "Platform/MainLoop/MainThread.h"

#include <QAccessible>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace ulv {

// Scales, fades and lifts the whole card as it comes in and bobs.
class CardMotion : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;
    double scale = 1;
    double opacity = 1;
    double rise = 0;
    void changed() { update(); }

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        const QRectF bounds = boundingRect();
        painter->save();
        painter->setOpacity(std::clamp(opacity, 0.0, 1.0));
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(bounds.center().x(), bounds.center().y() + rise);
        painter->scale(scale, scale);
        painter->translate(-bounds.center().x(), -bounds.center().y());
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }
};

namespace {

constexpr double arrowBase = 24;
constexpr double arrowDepth = 12;
constexpr double arrowInset = 22;
constexpr double restingTilt = 0.0872664626;  // 5 degrees

QString q(const std::string& text) { return QString::fromStdString(text); }
// What the card says names the desktop's places as they are named here.
QString shown(const std::string& text) { return q(PlaceNames::onThisDesktop(text)); }

// The body: the popover's ground with a border in the accent.
class CardBody : public QWidget {
public:
    CardBody(QColor accent, QWidget* parent) : QWidget(parent), accent_(accent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = accent_;
        border.setAlphaF(0.9);
        painter.setPen(QPen(border, 2));
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), CardView::cornerRadius, CardView::cornerRadius);
    }

private:
    QColor accent_;
};

QAbstractButton* quietButton(const char* title) {
    auto* button = new HoverButton(HoverButton::Style::plain);
    button->setLinkTitle(title);
    return button;
}

QAbstractButton* skipButton() {
    auto* button = new HoverButton(HoverButton::Style::icon);
    if (auto mark = Symbols::image("xmark", 10, Symbols::Weight::bold, Look::secondaryLabel()))
        button->setIcon(QIcon(QPixmap::fromImage(*mark)));
    button->setIconSize(QSize(10, 10));
    button->setFixedSize(22, 22);
    button->setAccessibleName("Skip the tour");
    button->setToolTip("Skip the tour");
    return button;
}

}  // namespace

CardView::CardView(const TourCard& card, QColor accent, std::function<void()> onButton, std::function<void()> onSkip,
                   std::function<void()> onLater, QWidget* parent)
    : QWidget(parent), card_(card), accent_(accent), onButton_(std::move(onButton)), onSkip_(std::move(onSkip)),
      onLater_(std::move(onLater)) {
    MainThread::assertOn();
    setAttribute(Qt::WA_TranslucentBackground);
    const bool wave = card.kind == TourCard::Kind::wave;
    const int width = wave ? waveContentWidth : contentWidth;

    body_ = new CardBody(accent, this);
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(24, 22, 24, 18);
    stack->setSpacing(0);
    std::vector<std::pair<QWidget*, int>> arranged;  // a view and the spacing after it

    switch (card.kind) {
    case TourCard::Kind::icon:
        if (card.icon) {
            auto* icon = new QLabel;
            icon->setPixmap(QPixmap::fromImage(*card.icon).scaled(QSize(56, 56) * card.icon->devicePixelRatio(),
                                                                    Qt::KeepAspectRatio, Qt::SmoothTransformation));
            icon->setFixedSize(56, 56);
            icon->setScaledContents(true);
            arranged.emplace_back(icon, 8);
        }
        break;
    case TourCard::Kind::check: arranged.emplace_back(new CheckBadge(56), 8); break;
    case TourCard::Kind::keys: arranged.emplace_back(new KeyCapsView(static_cast<int>(card.modifiers), accent), 8); break;
    case TourCard::Kind::wave:
    case TourCard::Kind::plain: break;
    }

    auto* title = new QLabel(shown(card.title));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    if (wave) {
        title->setFont(Look::font(26, true));
        Look::colour(title, Look::label());
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(12);
        hand_ = new WaveHand;
        // A title longer than the room beside the hand wraps rather than losing its ends.
        const int room = width - 48 - rowLayout->spacing() - hand_->width();
        const int needed = title->fontMetrics().horizontalAdvance(title->text()) + 2;
        title->setWordWrap(needed > room);
        title->setFixedWidth(std::min(needed, room));
        rowLayout->addWidget(title, 0, Qt::AlignVCenter);
        rowLayout->addWidget(hand_, 0, Qt::AlignVCenter);
        hand_->setPose(restingTilt, 1, 0);
        arranged.emplace_back(row, 8);
    } else {
        title->setFont(Look::font(20, true));
        title->setWordWrap(true);
        title->setFixedWidth(width - 48);
        arranged.emplace_back(title, 8);
    }

    auto* line = new QLabel(shown(card.line));
    line->setTextFormat(Qt::PlainText);
    line->setFont(Look::font(14));
    Look::colour(line, Look::secondaryLabel());
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setFixedWidth(wave ? 292 : 272);
    arranged.emplace_back(line, 14);

    if (card.button) {
        main_ = new QPushButton(q(*card.button));
        main_->setDefault(true);
        main_->setAutoDefault(true);
        main_->setFont(Look::regular());
        main_->setMinimumHeight(30);
        main_->setStyleSheet(QString("QPushButton { background: %1; color: white; border: none; border-radius: 7px;"
                                     " padding: 6px 14px; } QPushButton:pressed { background: %2; }")
                                 .arg(accent.name(), accent.darker(120).name()));
        main_->setShortcut(QKeySequence(Qt::Key_Return));
        connect(main_, &QPushButton::clicked, this, [this] {
            if (onButton_) onButton_();
        });
    }

    if (card.isMiddle()) {
        if (main_) {
            main_->setFixedWidth(200);
            arranged.emplace_back(main_, 8);
        }
        if (card.kind != TourCard::Kind::check) {
            later_ = quietButton("Not Now");
            arranged.emplace_back(later_, 8);
        }
    } else {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        rowLayout->addStretch(1);
        later_ = quietButton("Later");
        rowLayout->addWidget(later_);
        if (main_) rowLayout->addWidget(main_);
        row->setFixedWidth(width - 48);
        arranged.emplace_back(row, 8);
        close_ = skipButton();
        close_->setParent(body_);
        connect(close_, &QAbstractButton::clicked, this, [this] {
            if (onSkip_) onSkip_();
        });
    }
    if (later_)
        connect(later_, &QAbstractButton::clicked, this, [this] {
            if (onLater_) onLater_();
        });

    for (std::size_t i = 0; i < arranged.size(); ++i) {
        stack->addWidget(arranged[i].first, 0, Qt::AlignHCenter);
        if (i + 1 < arranged.size()) stack->addSpacing(arranged[i].second);
    }
    body_->setFixedWidth(width);
    body_->adjustSize();
    body_->move(arrowRoom, arrowRoom);
    setFixedSize(width + 2 * arrowRoom, body_->height() + 2 * arrowRoom);
    if (close_) {
        close_->move(body_->width() - 10 - close_->width(), 10);
        close_->raise();
    }

    check_ = new CheckBadge(badgeSide, this);
    check_->hide();
    check_->move((this->width() - badgeSide) / 2, (height() - badgeSide) / 2);
    check_->raise();

    setAccessibleName(shown(card.title + ". " + card.line));
}

CardView::~CardView() = default;

QRectF CardView::bodyRect() const { return QRectF(body_->geometry()); }

void CardView::resizeEvent(QResizeEvent*) {
    if (check_) check_->move((width() - badgeSide) / 2, (height() - badgeSide) / 2);
}

void CardView::setArrow(std::optional<TourPlacement::Side> side, QPointF aim) {
    side_ = side;
    aim_ = aim;
    update();
}

QPolygonF CardView::arrowPolygon() const {
    if (!side_) return {};
    const QRectF b = bodyRect();
    using Side = TourPlacement::Side;
    const bool horizontalEdge = *side_ == Side::below || *side_ == Side::above;
    const double from = (horizontalEdge ? b.left() : b.top()) + arrowInset;
    const double to = (horizontalEdge ? b.right() : b.bottom()) - arrowInset;
    const double along = std::clamp(horizontalEdge ? aim_.x() : aim_.y(), from, std::max(from, to));
    const double half = arrowBase / 2;
    switch (*side_) {
    case Side::below:  // on the top edge, pointing up
        return QPolygonF({QPointF(along - half, b.top()), QPointF(along + half, b.top()), QPointF(along, b.top() - arrowDepth)});
    case Side::above:  // on the bottom edge, pointing down
        return QPolygonF({QPointF(along - half, b.bottom()), QPointF(along + half, b.bottom()),
                          QPointF(along, b.bottom() + arrowDepth)});
    case Side::left:  // on the right edge, pointing right
        return QPolygonF({QPointF(b.right(), along - half), QPointF(b.right(), along + half),
                          QPointF(b.right() + arrowDepth, along)});
    case Side::right:  // on the left edge, pointing left
        return QPolygonF({QPointF(b.left(), along - half), QPointF(b.left(), along + half),
                          QPointF(b.left() - arrowDepth, along)});
    }
    return {};
}

void CardView::paintEvent(QPaintEvent*) {
    const QPolygonF arrow = arrowPolygon();
    if (arrow.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = accent_;
    fill.setAlphaF(0.9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(arrow);
}

QVariantAnimation* CardView::animate(int milliseconds, int loops, std::function<void(double)> frame) {
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(milliseconds / 1000.0);
    animation->setDuration(milliseconds);
    animation->setLoopCount(loops);
    connect(animation, &QVariantAnimation::valueChanged, this, [frame](const QVariant& v) { frame(v.toDouble()); });
    animations_.push_back(animation);
    animation->start();
    return animation;
}

bool CardView::isAnimating() const {
    return std::any_of(animations_.begin(), animations_.end(),
                       [](const QVariantAnimation* a) { return a->state() == QAbstractAnimation::Running; });
}

void CardView::appear(bool bobbing) {
    MainThread::assertOn();
    if (DisplayOptions::reducesMotion(this)) {
        if (hand_) hand_->setPose(restingTilt, 1, 0);
        return;
    }
    motion_ = new CardMotion(this);
    setGraphicsEffect(motion_);
    const Motion::Spring spring{0.88, 1, 11, 220};
    const int springMs = static_cast<int>(std::ceil(spring.settlingDuration() * 1000));
    motion_->scale = spring.from;
    motion_->opacity = 0;
    animate(springMs, 1, [this, spring](double t) {
        motion_->scale = spring.value(t);
        motion_->opacity = std::min(1.0, t / 0.18);
        motion_->changed();
    });
    if (bobbing) {
        // 0.7 s down, 0.7 s back, from 0.4 s on, for as long as the card shows.
        auto* wait = new QVariantAnimation(this);
        wait->setDuration(400);
        wait->setStartValue(0.0);
        wait->setEndValue(1.0);
        animations_.push_back(wait);
        connect(wait, &QVariantAnimation::finished, this, [this] {
            animate(1400, -1, [this](double t) {
                const double share = t < 0.7 ? t / 0.7 : (1.4 - t) / 0.7;
                motion_->rise = 3 * Motion::easeInOut(share);
                motion_->changed();
            });
        });
        wait->start();
    }
    waveHand();
}

void CardView::waveHand() {
    if (!hand_) return;
    hand_->setPose(restingTilt, 1, 0);
    if (DisplayOptions::reducesMotion(this)) return;
    const Motion::Keyframes pop{{0.3, 1.18, 0.92, 1.04, 1}, {0, 0.45, 0.7, 0.88, 1}, false};
    const Motion::Keyframes wave{{0, -0.12, 0.42, -0.3, 0.36, -0.22, 0.2, -0.08, 0}, {}, true};
    const Motion::Keyframes again{{0, 0.34, -0.22, 0.26, -0.1, 0}, {}, true};
    const Motion::Keyframes hop{{0, 7, 0, 3, 0}, {0, 0.3, 0.6, 0.8, 1}, false};
    constexpr double start = 0.12;
    animate(static_cast<int>((start + 3.2 + 0.8) * 1000), 1, [this, pop, wave, again, hop](double now) {
        const double t = now - start;
        // The pop fills backwards: before it begins the hand stands at its first scale.
        const double scale = pop.value(t / 0.5);
        double turn = 0;
        if (t >= 0.35 && t <= 0.35 + 1.35) turn = wave.value((t - 0.35) / 1.35);
        if (t >= 3.2) turn = again.value((t - 3.2) / 0.8);
        double rise = 0;
        if (t >= 0.42 && t <= 0.42 + 0.55) rise = hop.value((t - 0.42) / 0.55);
        hand_->setPose(restingTilt + turn, scale, rise);
    });
}

void CardView::showCheck(bool animated) {
    MainThread::assertOn();
    check_->show();
    check_->raise();
    check_->setScale(1);
    if (!animated) return;
    const Motion::Keyframes pop{{0.2, 1.18, 0.94, 1}, {0, 0.5, 0.78, 1}, false};
    check_->setScale(0.2);
    animate(380, 1, [this, pop](double t) { check_->setScale(pop.value(t / 0.38)); });
}

}  // namespace ulv
