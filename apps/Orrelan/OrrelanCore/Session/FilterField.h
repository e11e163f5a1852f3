// What the wheel's filter line shows: an invitation to type, or the typed text with a count.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulv {

struct FilterField {
    static constexpr std::string_view heading = "Filter";

    std::string text;                  // the typed text, or the placeholder
    bool isPlaceholder = true;
    std::optional<std::string> count;  // "<cards> of <windows>" while a text is typed
    bool boards = false;               // the boards view is shown

    // An empty `typed` gives the placeholder; otherwise the text with the count of `shown` cards
    // of the view's `of` windows.
    FilterField(std::string_view typed, int shown, int of, bool boards = false);

    // "Type to filter boards" or "Type to filter windows".
    static std::string_view placeholder(bool boards);

    // The heading stands beside a typed text, not beside the placeholder.
    bool showsHeading() const { return !isPlaceholder; }

    friend bool operator==(const FilterField&, const FilterField&) = default;
};

}  // namespace ulv
