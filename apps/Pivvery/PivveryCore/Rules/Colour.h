// A colour of the highlight and the ripples: red, green and blue in sRGB, always opaque.
#pragma once

namespace ulv::pivvery {

// Each part from 0 to 1.
struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace ulv::pivvery
