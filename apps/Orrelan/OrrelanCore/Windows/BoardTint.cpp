// A board's colour as the boards app writes it.
#include "OrrelanCore/Windows/BoardTint.h"

#include "CommonCore/Text/Graphemes.h"

#include <cstdint>

namespace ulv::BoardTint {

namespace {

std::optional<std::uint32_t> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

std::optional<Colour> colour(std::optional<std::string_view> text) {
    if (!text || Graphemes::count(*text) != 6) return std::nullopt;
    std::string_view digits = *text;
    bool negative = false;
    if (digits.starts_with('+') || digits.starts_with('-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;  // six characters never overflow 32 bits
    for (char c : digits) {
        auto digit = hexDigit(c);
        if (!digit) return std::nullopt;
        value = value * 16 + *digit;
    }
    if (negative && value != 0) return std::nullopt;
    return Colour{static_cast<double>((value >> 16) & 255) / 255, static_cast<double>((value >> 8) & 255) / 255,
                  static_cast<double>(value & 255) / 255};
}

}  // namespace ulv::BoardTint
