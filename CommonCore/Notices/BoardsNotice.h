// Notices of the boards app's boards, and requests to show a board or roll it up or down.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::BoardsNotice {

inline constexpr std::int64_t version = 2;

// How a board is seen.
enum class Sight { shown, rolledUp, hidden, hiddenRolledUp, tabNotShowing, tabRolledUp };

// Every sight, in case order.
inline constexpr std::array<Sight, 6> allCases{Sight::shown,          Sight::rolledUp,      Sight::hidden,
                                               Sight::hiddenRolledUp, Sight::tabNotShowing, Sight::tabRolledUp};

// The sight's code in a notice: "s", "r", "h", "hr", "t" or "tr".
std::string_view rawValue(Sight sight);
// The sight whose code is exactly `raw`; none for any other text.
std::optional<Sight> fromRaw(std::string_view raw);
bool isRolledUp(Sight sight);
bool isInView(Sight sight);

// One board.
struct Board {
    std::string id;                     // never holds ",", ":" or ";"
    std::uint32_t number = 0;           // the number board-hiding notices and show-board requests use
    std::string name;
    std::string colour;                 // never holds ",", ":" or ";"
    Sight sight = Sight::shown;
    std::vector<std::uint32_t> holds;   // window numbers of the windows on the board, in order
    std::int64_t width = 0;             // never negative
    std::int64_t height = 0;            // never negative

    // A negative width or height is raised to 0.
    Board(std::string id, std::uint32_t number, std::string name, std::string colour, Sight sight,
          std::vector<std::uint32_t> holds, std::int64_t width, std::int64_t height);

    friend bool operator==(const Board&, const Board&) = default;
};

// A request to roll a board up (`up`) or down.
struct Roll {
    std::string id;
    bool up = false;

    friend bool operator==(const Roll&, const Roll&) = default;
};

// Notification names, made from the boards app's identifier in the suite's flavor. A test build
// uses the ".check" names so that it never talks to a real boards app.
const std::string& name();   // the boards app's boards
const std::string& ask();    // asks the boards app to post its boards again
const std::string& show();   // asks the boards app to show a board
const std::string& roll();   // asks the boards app to roll a board up or down
const std::string& checkName();
const std::string& checkAsk();
const std::string& checkShow();
const std::string& checkRoll();

// "v2;" and the boards, e.g. "v2;b1:4:s:teal:101+102:800x600:Work".
std::string text(const std::vector<Board>& boards);

// The boards a notice text lists; none when it is not a version-2 notice text. Damaged boards are
// dropped; unreadable windows are skipped and an unreadable size reads as 0 by 0.
std::optional<std::vector<Board>> read(std::optional<std::string_view> text);

// "v2;" and the board's identifier.
std::string showText(std::string_view id);

// The board identifier a show request names; none unless the body is one non-empty identifier.
std::optional<std::string> readShow(std::optional<std::string_view> text);

// "v2;", the board's identifier, ":", and "u" to roll it up or "d" to roll it down.
std::string rollText(std::string_view id, bool up);

// The board and direction a roll request names; none for any other text.
std::optional<Roll> readRoll(std::optional<std::string_view> text);

} // namespace ulv::BoardsNotice

template <>
struct std::hash<ulv::BoardsNotice::Board> {
    std::size_t operator()(const ulv::BoardsNotice::Board& board) const noexcept;
};
