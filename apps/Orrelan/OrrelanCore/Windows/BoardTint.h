// Reading a board's colour from its six hexadecimal digits.
#pragma once

#include <optional>
#include <string_view>

namespace ulv::BoardTint {

// Each part from 0 to 1.
struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// The colour of a text of exactly six characters read as a hexadecimal number ("E64D1A", in either
// letter case; one leading "+" is allowed, a leading "-" only for zero); none for anything else.
std::optional<Colour> colour(std::optional<std::string_view> text);

}  // namespace ulv::BoardTint
