// Why new keys cannot go to a gesture, which of the gestures clash as they are now, and whether a
// gesture can be asked together with its pair partner; all on the gestures' modifier bits alone.
#pragma once

#include "FeaturesSharedKit/Keys/KeyGesture.h"
#include "FeaturesSharedKit/Keys/KeyGestureRules.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulv::GestureClashes {

// One registered gesture as it is now, in registration order: its suite modifier bits, whether it
// is in use, and its short name as the user reads it in texts (asked only when a text needs it).
struct Row {
    KeyGesture gesture;
    int keys = 0;
    bool active = false;
    std::function<std::string()> label;
};

using Pair = KeyGestureRules::Pair<KeyGesture>;
using Entry = KeyGestureRules::Entry<KeyGesture>;

// The held gestures as the rule sees them, in order.
std::vector<Entry> heldEntries(const std::vector<Row>& rows);

// The sentence that refuses `keys` for `gesture`; none when they may be used.
std::optional<std::string> problem(int keys, const KeyGesture& gesture, const std::vector<Row>& rows,
                                   const std::vector<Pair>& pairs);

// A clash among the gestures in use: the symbols of the keys, what uses them first and second, and
// the gestures involved (two, or a pair and a third).
struct Finding {
    std::string keys;
    std::string first;
    std::string second;
    std::vector<KeyGesture> gestures;

    friend bool operator==(const Finding&, const Finding&) = default;
};

// Clashes between two gestures first, then those of a pair with a third.
std::vector<Finding> findings(const std::vector<Row>& rows, const std::vector<Pair>& pairs);

// Whether a gesture of a pair can be held together with its partner.
struct Together {
    enum class Case {
        keys,              // `keys` ask both gestures of the pair
        notWithTheseKeys,  // the partner's keys add nothing to the first's
        takenByAnother,    // the keys combine, but holding them does not ask both
    };
    Case is = Case::keys;
    int keys = 0;

    friend bool operator==(const Together&, const Together&) = default;
};

// None when the gesture is in no pair whose two gestures are both in use.
std::optional<Together> together(const KeyGesture& gesture, const std::vector<Row>& rows,
                                 const std::vector<Pair>& pairs);

}  // namespace ulv::GestureClashes
