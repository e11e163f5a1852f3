// One gesture of a feature: modifier keys held, or held while clicking, named by its feature.
#pragma once

#include "CommonCore/Text/HashMix.h"

#include <cstddef>
#include <functional>
#include <string>

namespace ulv {

struct KeyGesture {
    enum class How { held, click };

    std::string feature;  // the key name of the feature that owns it
    std::string name;
    How how = How::held;

    friend bool operator==(const KeyGesture&, const KeyGesture&) = default;
};

}  // namespace ulv

template <>
struct std::hash<ulv::KeyGesture> {
    std::size_t operator()(const ulv::KeyGesture& gesture) const noexcept {
        std::size_t seed = 0;
        ulv::hashMix(seed, gesture.feature);
        ulv::hashMix(seed, gesture.name);
        ulv::hashMix(seed, gesture.how);
        return seed;
    }
};
