// A colour's text, as the settings store it: two upper-case hexadecimal digits each for red, green
// and blue, without a leading "#" ("FFD60A").
#pragma once

#include "PivveryCore/Rules/Colour.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulv::pivvery::Hex {

// One leading "#" may stand before exactly six ASCII hexadecimal digits of either case; anything
// else (a second "#", a blank, a sign, fewer or more digits) reads as none.
std::optional<Colour> components(std::string_view text);

// Each part limited to 0 to 1 and rounded to the nearest 1/255, halves away from zero. A part that
// is not a number writes as 00.
std::string text(double red, double green, double blue);
std::string text(const Colour& colour);

// The colour its own text reads back as: each part a whole multiple of 1/255 within 0 to 1, so
// that its text round-trips exactly.
Colour rounded(const Colour& colour);

}  // namespace ulv::pivvery::Hex
