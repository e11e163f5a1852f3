// The numbers of one picture of the wheel for a screen, a window count and a scene: an open arc up to
// three windows, an arc reaching round to the far side from four, a whole ring from `wholeWheelFrom`,
// and a ring of `held` places with the others waiting in a row beyond that.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "OrrelanCore/Layout/Scene.h"
#include "CommonCore/Geometry/Transform3D.h"

#include <optional>

namespace ulv {

class WheelLayout {
public:
    // None for a scene that holds no card on its ring or closes it from no window at all: such a
    // ring has no places to divide the circle among.
    static std::optional<WheelLayout> make(Size screen, int count, const Scene& scene = Scene::standard());

    const Scene& scene() const { return scene_; }
    Size screen() const { return screen_; }
    int count() const { return count_; }
    bool usesRow() const { return usesRow_; }
    double cardHeight() const { return cardHeight_; }  // of a full-height card on the ring
    double widest() const { return widest_; }
    double step() const { return step_; }  // the angle between neighbouring places
    double radius() const { return radius_; }
    bool isWholeWheel() const { return isWholeWheel_; }
    bool hasFarSide() const { return hasFarSide_; }

    // Places count from the front, positive to the right.
    double angle(int ofPlace) const { return step_ * ofPlace; }
    // The turn of the wheel that brings the place to the front.
    double wheelAngle(int front) const { return -(front * step_); }
    // The window's shape within `widest` × `cardHeight`, never narrower than `narrowestShape`.
    Size cardSize(Size of) const;

    double frontScale() const;
    // With a far side the larger front card keeps its lower edge where the smaller one's would be,
    // raised by `frontRaiseWithFarSide`: the extra height goes upwards.
    double frontRaise() const;
    double lean() const;
    Transform3D tilt() const { return Scene::tilt(lean()); }
    double lift() const { return scene_.liftFor(usesRow_, hasFarSide_); }
    Point middle() const { return {screen_.width * 0.5, screen_.height * 0.5}; }
    // Where the ring's centre is drawn.
    Point tiltPosition() const { return {screen_.width * 0.5, lift() + screen_.height * 0.5}; }
    Rect captionFrame() const;

private:
    WheelLayout() = default;

    Scene scene_;
    Size screen_;
    int count_ = 0;
    bool usesRow_ = false;
    double cardHeight_ = 0;
    double widest_ = 0;
    double step_ = 0;
    double radius_ = 0;
    bool isWholeWheel_ = false;
    bool hasFarSide_ = false;
};

}  // namespace ulv
