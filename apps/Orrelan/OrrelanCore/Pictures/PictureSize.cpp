// Sizing pictures for cards.
#include "OrrelanCore/Pictures/PictureSize.h"

#include <algorithm>
#include <cmath>

namespace ulv::PictureSize {

Size asked(Size card, Size window, double scale) {
    const double w = card.width * scale * oversample;
    const double h = card.height * scale * oversample;
    const double windowWidth = window.width * scale;
    const double windowHeight = window.height * scale;
    if (!(windowWidth > 0) || !(windowHeight > 0)) return {w, h};
    const double r = std::min({windowWidth / w, windowHeight / h, 1.0});
    return {std::floor(w * r), std::floor(h * r)};
}

bool fillsCard(std::int64_t pictureWidth, std::int64_t pictureHeight, Size card, double scale) {
    return std::floor(card.width * scale) <= static_cast<double>(pictureWidth) &&
           std::floor(card.height * scale) <= static_cast<double>(pictureHeight);
}

}  // namespace ulv::PictureSize
