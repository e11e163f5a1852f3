// The filter's test and the detail line of a card.
#include "OrrelanCore/Windows/Window.h"

#include "CommonCore/Text/UnicodeText.h"

#include <utility>

namespace ulv {

namespace {

bool sameOptionalText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return !a && !b;
    return UnicodeText::canonicallyEqual(*a, *b);
}

}  // namespace

Window::Window(std::uint32_t number, std::int32_t pid, std::string app, std::string title, Size size, WindowState state,
               std::optional<std::string> boardID, std::optional<std::string> boardColour)
    : number(number),
      pid(pid),
      app(std::move(app)),
      title(std::move(title)),
      size(size),
      state(std::move(state)),
      boardID(std::move(boardID)),
      boardColour(std::move(boardColour)) {}

bool Window::has(std::string_view text) const {
    if (text.empty()) return true;
    return UnicodeText::containsIgnoringCase(app, text) || UnicodeText::containsIgnoringCase(title, text);
}

std::string Window::detail() const {
    std::string out = UnicodeText::canonicallyEqual(title, app) ? std::string() : title;
    const std::string words = state.words();
    if (!out.empty() && !words.empty()) out += "  \u00B7  ";
    out += words;
    return out;
}

bool operator==(const Window& a, const Window& b) {
    return a.number == b.number && a.pid == b.pid && UnicodeText::canonicallyEqual(a.app, b.app) &&
           UnicodeText::canonicallyEqual(a.title, b.title) && a.size == b.size && a.state == b.state &&
           sameOptionalText(a.boardID, b.boardID) && sameOptionalText(a.boardColour, b.boardColour);
}

}  // namespace ulv
