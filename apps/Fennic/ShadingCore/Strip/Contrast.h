// Whether dark or light text reads better on a strip tinted with a window's title-bar colour.
#pragma once

namespace ulv::Contrast {

// Relative luminance above which dark text is the better choice.
inline constexpr double darkTextAbove = 0.179;

// sRGB components from 0 to 1; true when dark text reads better on that colour.
bool prefersDarkText(double red, double green, double blue);

// The relative luminance of an sRGB colour, its components first made linear.
double luminance(double red, double green, double blue);

}  // namespace ulv::Contrast
