// One card of the wheel: an application window of this desktop, a window put away, or a board.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "OrrelanCore/Windows/WindowState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ulv {

struct Window {
    // The `app` of every board card.
    static constexpr std::string_view boardWord = "Board";

    std::uint32_t number = 0;  // the window server's number; for a board, the number its source gives it
    std::int32_t pid = 0;      // the owning application's process
    std::string app;           // the owning application's name
    std::string title;         // may change while the wheel shows
    Size size;                 // points
    WindowState state;         // may change while the wheel shows
    std::optional<std::string> boardID;      // a board card's board
    std::optional<std::string> boardColour;  // a board card's colour, six hexadecimal digits

    Window() = default;
    Window(std::uint32_t number, std::int32_t pid, std::string app, std::string title, Size size,
           WindowState state = WindowState::onScreen(), std::optional<std::string> boardID = std::nullopt,
           std::optional<std::string> boardColour = std::nullopt);

    // The filter's test: an empty text matches every window; otherwise the app name or the title
    // must contain the text, whatever the letter case.
    bool has(std::string_view text) const;

    // The parenthesized note under the card; none when the state has none.
    std::optional<std::string> label() const { return state.label(); }

    // The card's detail line: the title (left out when it is the app's name) and the state's words,
    // joined by "  ·  ".
    std::string detail() const;

    // Field by field; texts compare as the user reads them.
    friend bool operator==(const Window& a, const Window& b);
};

}  // namespace ulv
