// Notices of the windows the boards app holds out of sight, and requests to show one of its boards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::BoardHidingNotice {

inline constexpr std::int64_t version = 1;

// One window the boards app holds out of sight.
struct Hidden {
    std::uint32_t window = 0;  // the window server's number of the window
    std::uint32_t board = 0;   // the number of the board that holds it
    std::string name;          // the board's name; may be empty
    bool rolledUp = false;     // out of sight because its board is rolled up, not hidden

    friend bool operator==(const Hidden&, const Hidden&) = default;
};

// Notification names, made from the boards app's identifier in the suite's flavor. A test build
// uses the ".check" names so that it never talks to a real boards app.
const std::string& name();            // the boards app's list of hidden windows
const std::string& ask();             // asks the boards app to post its list again
const std::string& showBoard();       // asks the boards app to show a board
const std::string& checkName();
const std::string& checkAsk();
const std::string& checkShowBoard();

// "v1;" and the windows, e.g. "v1;7:3:h:Plans,8:3:r:".
std::string text(const std::vector<Hidden>& hidden);

// The windows a notice text lists; none when it is not a version-1 notice text. Damaged items
// are dropped.
std::optional<std::vector<Hidden>> read(std::optional<std::string_view> text);

// "v1;" and the board number.
std::string showBoardText(std::uint32_t board);

// The board a show-board request names; none for anything but "v1;" and a number other than 0.
std::optional<std::uint32_t> readShowBoard(std::optional<std::string_view> text);

} // namespace ulv::BoardHidingNotice

template <>
struct std::hash<ulv::BoardHidingNotice::Hidden> {
    std::size_t operator()(const ulv::BoardHidingNotice::Hidden& hidden) const noexcept;
};
