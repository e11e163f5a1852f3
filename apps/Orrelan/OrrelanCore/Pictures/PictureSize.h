// The pixel size to ask a window's picture at, for the card that shows it.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <cstdint>

namespace ulv::PictureSize {

// A picture is asked this much larger than its card, so that it stays sharp on the enlarged front card.
inline constexpr double oversample = 1.2;

// The card's proportions at `oversample` times its pixel size, but never larger than the window
// itself in pixels; unfloored when the window's size is not given.
Size asked(Size card, Size window, double scale);

// Whether a picture of that many pixels is large enough for its card.
bool fillsCard(std::int64_t pictureWidth, std::int64_t pictureHeight, Size card, double scale);

}  // namespace ulv::PictureSize
