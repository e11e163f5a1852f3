// The filter line's text and count.
#include "OrrelanCore/Session/FilterField.h"

namespace ulv {

FilterField::FilterField(std::string_view typed, int shown, int of, bool boards) : boards(boards) {
    if (typed.empty()) {
        text = placeholder(boards);
        isPlaceholder = true;
        return;
    }
    text = typed;
    isPlaceholder = false;
    count = std::to_string(shown) + " of " + std::to_string(of);
}

std::string_view FilterField::placeholder(bool boards) {
    return boards ? "Type to filter boards" : "Type to filter windows";
}

}  // namespace ulv
