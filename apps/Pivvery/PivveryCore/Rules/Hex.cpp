// Reading and writing a colour's six hexadecimal digits.
#include "PivveryCore/Rules/Hex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ulv::pivvery::Hex {

namespace {

std::optional<int> digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

int byte(double part) {
    if (!(part > 0)) return 0;
    return static_cast<int>(std::round(std::min(part, 1.0) * 255));
}

void append(std::string& out, int value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    out += digits[static_cast<std::size_t>(value >> 4)];
    out += digits[static_cast<std::size_t>(value & 0xF)];
}

}  // namespace

// Six ASCII bytes that are hexadecimal digits are also exactly six characters as a person sees
// them: a combining mark after a digit would be a byte that is no digit.
std::optional<Colour> components(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : text) {
        auto d = digit(c);
        if (!d) return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(*d);
    }
    return Colour{static_cast<double>((v >> 16) & 0xFF) / 255, static_cast<double>((v >> 8) & 0xFF) / 255,
                  static_cast<double>(v & 0xFF) / 255};
}

std::string text(double red, double green, double blue) {
    std::string out;
    out.reserve(6);
    append(out, byte(red));
    append(out, byte(green));
    append(out, byte(blue));
    return out;
}

std::string text(const Colour& colour) { return text(colour.red, colour.green, colour.blue); }

Colour rounded(const Colour& colour) { return *components(text(colour)); }

}  // namespace ulv::pivvery::Hex
