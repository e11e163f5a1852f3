// The wheel's scene as far as the session and the belt of cards read it: how many cards the ring
// holds, from how many the ring is whole, the swing of a long turn and the row of waiting cards.
// The layout's full scene, with every geometric and timing constant, takes this header's place.
#pragma once

namespace ulv {

struct Scene {
    int wholeWheelFrom = 7;      // windows; from this count the ring is whole
    int held = 9;                // windows; most cards on the ring, more use the row
    double rowBottom = 14;       // points; y of the row's cards above the area's bottom
    double rowGap = 6;           // points between neighbouring row cards
    double rowMargins = 48;      // points; the row's left and right margins together
    double rowWidest = 92;       // points; widest row card
    double rowTallest = 56;      // points; tallest row card
    double rowShape = 0.64;      // height / width of a row card
    double longTurnSwing = 1.3;  // radians given to a turn of three or more places, signed by its direction

    // The scene the wheel app uses; built once.
    static const Scene& standard() {
        static const Scene scene;
        return scene;
    }

    friend bool operator==(const Scene&, const Scene&) = default;
};

}  // namespace ulv
