// Every geometric and timing constant of the wheel. The wheel app draws the standard scene; a copy
// may change any field, and a session keeps the scene it was made with.
#pragma once

#include "CommonCore/Geometry/Transform3D.h"

#include <numbers>

namespace ulv {

// Points (y up, z towards the viewer), radians (0 nearest the viewer, positive to the right), seconds.
struct Scene {
    double eye = 1500;                  // the eye's distance in front of the screen plane
    double lean = 0.36;                 // tilt of a ring with a far side
    double leanWithoutFarSide = 0.16;   // tilt of an arc without one
    double liftWithoutFarSide = 24;     // the ring's centre above the screen middle, arc without a far side
    double lift = -70;                  // the same, ring with a far side and no row
    double liftWithRow = -6;            // the same while the row of waiting cards shows
    double cardHeightShare = 0.38;      // of the screen height, ring with a far side
    double cardTallest = 440;
    double cardHeightShareWithoutFarSide = 0.5;
    double cardTallestWithoutFarSide = 620;
    double widestShape = 1.6;           // widest card, times the card height
    double widestShare = 0.46;          // widest card, share of the screen width
    double narrowestShape = 0.6;        // narrowest card, times the card height
    double frontOut = 110;              // the front card stands this far out of the ring
    double frontScale = 1.07;           // front card, arc without a far side
    double frontScaleWithFarSide = 1.135;
    double frontRaiseWithFarSide = 12;  // the front card's lower edge stays this far above the 1.07 one's
    double pointedOut = 46;             // the card under the pointer stands this far out
    double reflectionGap = 10;
    int wholeWheelFrom = 7;             // windows from which the ring closes
    double arcStep = 0.74;              // between places of an arc of fewer than four windows
    double arcStepFromFour = 2 * std::numbers::pi / 7;  // of four to six: a seven-place ring's step
    double radiusRoom = 1.12;           // room between neighbouring cards
    double radiusLeast = 0.95;          // times the widest card
    int held = 9;                       // most cards on the ring; more wait in the row
    double rowBottom = 14;
    double rowGap = 6;
    double rowMargins = 48;             // left and right together
    double rowWidest = 92;
    double rowTallest = 56;
    double rowShape = 0.64;             // height ÷ width of a row card
    double captionBottom = 18;
    double captionBottomWithRow = 82;
    double captionHeight = 56;
    double actionsBelow = 50;           // the buttons' baseline below the front card's lower edge
    double labelAbove = 14;             // the label's baseline above a card's top edge
    double labelIn = 0.42;              // the label's entrance
    double labelRise = 22;
    double actionsHeight = 28;
    double longTurnSwing = 1.3;         // swing of a turn of three places or more, signed by its direction
    double settle = 0.45;               // restyling when the front or pointed card changes
    double settleQuick = 0.16;
    double rowMove = 0.3;
    double arcWrap = 0.36;              // a card's wrap from one end of an arc to the other

    static const Scene& standard();

    // `arcStep` below four windows, `arcStepFromFour` from four.
    double arcStepFor(int count) const { return count < 4 ? arcStep : arcStepFromFour; }
    double liftFor(bool withRow, bool farSide = true) const {
        return withRow ? liftWithRow : farSide ? lift : liftWithoutFarSide;
    }

    // The turn of the whole wheel about the vertical axis.
    static Transform3D wheel(double angle) { return Transform3D::rotation(angle, 0, 1, 0); }
    // Moves the ring back so that its front place lies in the screen plane.
    static Transform3D axis(double radius) { return Transform3D::translation(0, 0, -radius); }
    static Transform3D tilt(double lean) { return Transform3D::rotation(lean, 1, 0, 0); }
    // The sub-layer transform of the layer that holds the wheel, centred on the screen.
    Transform3D perspective() const { return Transform3D::perspective(eye); }

    friend bool operator==(const Scene&, const Scene&) = default;
};

}  // namespace ulv
