// The view of one tour card: its picture, title, line and buttons on a rounded body in the app's
// accent colour, an arrow towards what it talks about, and the badge that shows a step done.
#pragma once

#include "CommonCore/Tour/TourPlacement.h"
#include "CommonKit/Ui/Tour/TourCard.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;
class QVariantAnimation;

namespace ulv {

class CheckBadge;
class WaveHand;
class CardMotion;

class CardView : public QWidget {
public:
    static constexpr int contentWidth = 320;
    static constexpr int waveContentWidth = 340;
    static constexpr int arrowRoom = 12;  // around the body, for the arrow
    static constexpr int badgeSide = 64;
    static constexpr double cornerRadius = 18;

    // Main thread only. The actions run when the card's main button, its close button and its
    // "Later" or "Not Now" button are pressed.
    CardView(const TourCard& card, QColor accent, std::function<void()> onButton, std::function<void()> onSkip,
             std::function<void()> onLater, QWidget* parent = nullptr);
    ~CardView() override;

    const TourCard& card() const { return card_; }
    QColor accent() const { return accent_; }

    // The side of the target (the card stands on that side of it) and the point to aim at, in the
    // view's own coordinates; no side: no arrow.
    void setArrow(std::optional<TourPlacement::Side> side, QPointF aim);
    std::optional<TourPlacement::Side> arrowSide() const { return side_; }
    // The arrow's triangle: base on the body's edge facing the target, apex beyond it; empty without a side.
    QPolygonF arrowPolygon() const;
    // The body's rectangle in the view.
    QRectF bodyRect() const;

    // The card comes in: a spring scale, a fade and, with `bobbing`, a bob for as long as it shows;
    // the hand waves. With reduced motion only the hand's resting tilt is applied.
    void appear(bool bobbing);
    // Shows the check badge, with a pop when animated.
    void showCheck(bool animated);

    QPushButton* mainButton() const { return main_; }
    QAbstractButton* laterButton() const { return later_; }  // "Later" or "Not Now"
    QAbstractButton* closeButton() const { return close_; }
    CheckBadge* check() const { return check_; }
    WaveHand* hand() const { return hand_; }
    // Whether anything of the card moves now (its entrance, its bob, the hand or the badge).
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void waveHand();
    QVariantAnimation* animate(int milliseconds, int loops, std::function<void(double seconds)> frame);

    TourCard card_;
    QColor accent_;
    std::function<void()> onButton_, onSkip_, onLater_;
    QWidget* body_ = nullptr;
    WaveHand* hand_ = nullptr;
    QAbstractButton* close_ = nullptr;
    QAbstractButton* later_ = nullptr;
    QPushButton* main_ = nullptr;
    CheckBadge* check_ = nullptr;
    CardMotion* motion_ = nullptr;
    std::optional<TourPlacement::Side> side_;
    QPointF aim_;
    std::vector<QVariantAnimation*> animations_;
};

}  // namespace ulv
