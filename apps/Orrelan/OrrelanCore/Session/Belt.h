// The belt of cards: with more cards than the ring holds, which card stands on the ring and where,
// which cards wait in the row below it, and which card leaves and which joins at each step.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "OrrelanCore/Layout/Scene.h"

#include <map>
#include <optional>
#include <vector>

namespace ulv {

class Belt {
public:
    // One step of the belt: a card leaves the ring for the row and another joins it.
    struct Exchange {
        int leaving = 0;
        int joining = 0;
        int joiningPlace = 0;
        friend bool operator==(const Exchange&, const Exchange&) = default;
    };

    // `count` cards, `held` places on the ring, the front card at place `spun`. The ring is the
    // front and as many places on each side, so `held` must be odd and positive: with an even
    // number one card would both stand and wait. Any other `held` is refused.
    static std::optional<Belt> create(int count, int held, int spun);

    // `value` reduced modulo `count` into ⌊count/2⌋ − count + 1 … ⌊count/2⌋; 0 when count ≤ 0.
    static int around(int value, int count);
    // `value` reduced modulo `count` into 0 … count − 1; 0 when count ≤ 0.
    static int wrap(int value, int count);

    int count() const { return count_; }
    int held() const { return held_; }
    int spun() const { return spun_; }

    // Places on each side of the front.
    int reach() const { return held_ / 2; }
    // The card in front.
    int front() const { return wrap(spun_, count_); }
    int waitingCount() const { return count_ > held_ ? count_ - held_ : 0; }

    bool isOnWheel(int card) const;
    // The card's place; none when it waits in the row.
    std::optional<int> place(int card) const;

    // Turns the belt one step forward (+1) or back (−1).
    Exchange exchange(int step);

    // The waiting cards, left to right: first the card just behind the ring's trailing end.
    std::vector<int> row() const;

    // The frame of every waiting card by card index, in an area `width` points wide, y measured up
    // from the area's bottom.
    std::map<int, Rect> rowFrames(double width, const Scene& scene = Scene::standard()) const;

    // The waiting card under the point, its frame widened by 3 points left and right and 6 above
    // and below; none when no widened frame holds the point.
    std::optional<int> waiting(Point at, double width, const Scene& scene = Scene::standard()) const;

    friend bool operator==(const Belt&, const Belt&) = default;

private:
    Belt(int count, int held, int spun) : count_(count), held_(held), spun_(spun) {}

    int offset(int card) const { return around(card - front(), count_); }

    int count_ = 0;
    int held_ = 1;
    int spun_ = 0;
};

}  // namespace ulv
