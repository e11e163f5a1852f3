// Text contrast by the relative luminance of the sRGB standard.
#include "ShadingCore/Strip/Contrast.h"

#include <cmath>

namespace ulv::Contrast {

namespace {

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

}  // namespace

double luminance(double red, double green, double blue) {
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

bool prefersDarkText(double red, double green, double blue) { return luminance(red, green, blue) > darkTextAbove; }

}  // namespace ulv::Contrast
