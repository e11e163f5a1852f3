// Laying the wheel out: its step, card sizes and ring radius.
#include "OrrelanCore/Layout/WheelLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ulv {

std::optional<WheelLayout> WheelLayout::make(Size screen, int count, const Scene& scene) {
    if (scene.held < 1 || scene.wholeWheelFrom < 1) return std::nullopt;
    WheelLayout l;
    l.scene_ = scene;
    l.screen_ = screen;
    l.count_ = count;
    l.usesRow_ = count > scene.held;
    const double ringHeight = std::min(scene.cardTallest, screen.height * scene.cardHeightShare);
    if (count > scene.held || count >= scene.wholeWheelFrom) {
        l.isWholeWheel_ = true;
        l.hasFarSide_ = true;
        l.step_ = 2 * std::numbers::pi / std::min(count, scene.held);
        l.cardHeight_ = ringHeight;
    } else {
        l.step_ = scene.arcStepFor(count);
        l.hasFarSide_ = l.step_ * (count / 2) > std::numbers::pi / 2;
        l.cardHeight_ = l.hasFarSide_ ? ringHeight
                                      : std::min(scene.cardTallestWithoutFarSide,
                                                 screen.height * scene.cardHeightShareWithoutFarSide);
    }
    l.widest_ = std::min(screen.width * scene.widestShare, scene.widestShape * l.cardHeight_);
    // The radius at which neighbouring cards of the widest size just touch, with room between them.
    const double touching = l.widest_ * 0.5 / std::tan(l.step_ * 0.5) * scene.radiusRoom;
    const double least = l.widest_ * scene.radiusLeast;
    l.radius_ = touching > least ? touching : least;
    return l;
}

Size WheelLayout::cardSize(Size of) const {
    const double aspect = of.width / (of.height <= 1 ? 1 : of.height);
    const double width =
        std::min(widest_, std::max(aspect * cardHeight_, scene_.narrowestShape * cardHeight_));
    const double height = std::min(cardHeight_, width / std::max(aspect, 0.0001));
    return {width, height};
}

double WheelLayout::frontScale() const {
    return hasFarSide_ ? scene_.frontScaleWithFarSide : scene_.frontScale;
}

double WheelLayout::frontRaise() const {
    if (!hasFarSide_) return 0;
    return scene_.frontRaiseWithFarSide + cardHeight_ * (scene_.frontScaleWithFarSide - scene_.frontScale) * 0.5;
}

double WheelLayout::lean() const { return hasFarSide_ ? scene_.lean : scene_.leanWithoutFarSide; }

Rect WheelLayout::captionFrame() const {
    return Rect(0, usesRow_ ? scene_.captionBottomWithRow : scene_.captionBottom, screen_.width, scene_.captionHeight);
}

}  // namespace ulv
