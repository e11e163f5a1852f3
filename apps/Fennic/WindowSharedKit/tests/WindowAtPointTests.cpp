// The rule that picks the window at a point: where the search starts, what is passed over, what
// ends it, and how many applications are asked.
#include "WindowSharedKit/Finder/WindowAtPoint.h"

#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ulv {
namespace {

using WindowAtPoint::Answer;
using WindowAtPoint::Found;

constexpr std::int32_t own = 100;
const Point point{50, 50};

ListedWindow at(std::uint32_t number, std::int32_t pid, std::int64_t layer = 0, Rect bounds = Rect(0, 0, 200, 200)) {
    return ListedWindow(number, pid, layer, bounds, 1, true);
}

struct Case {
    const char* name;
    std::vector<ListedWindow> windows;
    std::optional<std::uint32_t> hit;
    Found expected;
    std::vector<std::uint32_t> asked;  // the windows asked, in order
    std::map<std::uint32_t, Answer> answers = {};  // isWindow for any window not named
    std::vector<std::uint32_t> overlays = {};
    std::vector<std::uint32_t> movableOwn = {};
    std::vector<std::uint32_t> alsoCounting = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FindAtAPoint : public ::testing::TestWithParam<Case> {};

TEST_P(FindAtAPoint, followsTheRule) {
    const Case& c = GetParam();
    std::vector<std::uint32_t> asked;
    const auto in = [](const std::vector<std::uint32_t>& list, const ListedWindow& w) {
        return std::find(list.begin(), list.end(), w.number) != list.end();
    };
    const Found found = WindowAtPoint::find(
        point, c.windows, c.hit, own, WindowAtPoint::smallest, [&](const ListedWindow& w) { return in(c.alsoCounting, w); },
        [&](const ListedWindow& w) { return in(c.movableOwn, w); }, [&](const ListedWindow& w) { return in(c.overlays, w); },
        [&](const ListedWindow& w) {
            asked.push_back(w.number);
            auto it = c.answers.find(w.number);
            return it == c.answers.end() ? Answer::isWindow : it->second;
        });
    EXPECT_EQ(found, c.expected);
    EXPECT_EQ(asked, c.asked);
}

const ListedWindow front = at(1, 7);
const ListedWindow middle = at(2, 8);
const ListedWindow back = at(3, 9);

INSTANTIATE_TEST_SUITE_P(
    Windows, FindAtAPoint,
    ::testing::Values(
        Case{"an empty list finds nothing", {}, std::nullopt, Found::nothing(), {}},
        Case{"the frontmost window there is asked first", {front, middle}, std::nullopt, Found::window(front), {1}},
        Case{"a window that does not hold the point is passed over",
             {at(1, 7, 0, Rect(100, 100, 200, 200)), middle}, std::nullopt, Found::window(middle), {2}},
        Case{"the hit window is where the search starts, whatever lies in front",
             {front, middle, back}, 3, Found::window(back), {3}},
        Case{"a hit window that is not listed starts the search at the front",
             {front, middle}, 44, Found::window(front), {1}},
        Case{"this app's overlay lets the search through to the window below",
             {at(1, own, 101), middle}, std::nullopt, Found::window(middle), {2}, {}, {1}},
        Case{"this app's window that may not be moved finds nothing", {at(1, own), middle}, std::nullopt,
             Found::nothing(), {}},
        Case{"this app's window that may be moved is found as its own", {at(1, own), middle}, std::nullopt,
             Found::own(at(1, own)), {}, {}, {}, {1}},
        Case{"this app's window on a blocking layer finds nothing", {at(1, own, 25), middle}, std::nullopt,
             Found::nothing(), {}},
        Case{"this app's window on another layer is passed over", {at(1, own, 50), middle}, std::nullopt,
             Found::window(middle), {2}},
        Case{"a 30 x 30 window is passed over and the window below is asked",
             {at(1, 7, 0, Rect(40, 40, 30, 30)), middle}, std::nullopt, Found::window(middle), {2}},
        Case{"a window lower than 20 points is passed over", {at(1, 7, 0, Rect(0, 45, 300, 19)), middle},
             std::nullopt, Found::window(middle), {2}},
        Case{"a window of exactly 40 x 20 is asked", {at(1, 7, 0, Rect(40, 40, 40, 20)), middle}, std::nullopt,
             Found::window(at(1, 7, 0, Rect(40, 40, 40, 20))), {1}},
        Case{"the Dock's layer finds nothing, whatever lies below", {at(1, 7, 20), middle}, std::nullopt,
             Found::nothing(), {}},
        Case{"a status item's layer finds nothing", {at(1, 7, 25), middle}, std::nullopt, Found::nothing(), {}},
        Case{"a menu's layer finds nothing", {at(1, 7, 101), middle}, std::nullopt, Found::nothing(), {}},
        Case{"the main menu's layer finds nothing", {at(1, 7, 24), middle}, std::nullopt, Found::nothing(), {}},
        Case{"a floating layer is a candidate", {at(1, 7, 3), middle}, std::nullopt, Found::window(at(1, 7, 3)), {1}},
        Case{"a high layer that does not block is passed over", {at(1, 7, 1000), middle}, std::nullopt,
             Found::window(middle), {2}},
        Case{"a negative layer is off the movable layers", {at(1, 7, -20), middle}, std::nullopt,
             Found::window(middle), {2}},
        Case{"a window off the movable layers that also counts is asked", {at(1, 7, 1000), middle}, std::nullopt,
             Found::window(at(1, 7, 1000)), {1}, {}, {}, {}, {1}},
        Case{"a window its app disowns is passed over", {front, middle}, std::nullopt, Found::window(middle), {1, 2},
             {{1, Answer::isNotWindow}}},
        Case{"an app that does not answer ends the search", {front, middle}, std::nullopt, Found::nothing(), {1},
             {{1, Answer::noAnswer}}},
        Case{"the fifth app is not asked",
             {at(1, 11), at(2, 12), at(3, 13), at(4, 14), at(5, 15)}, std::nullopt, Found::nothing(), {1, 2, 3, 4},
             {{1, Answer::isNotWindow}, {2, Answer::isNotWindow}, {3, Answer::isNotWindow}, {4, Answer::isNotWindow},
              {5, Answer::isNotWindow}}},
        Case{"two windows of one app count as one app asked",
             {at(1, 11), at(2, 11), at(3, 12), at(4, 13), at(5, 14)}, std::nullopt, Found::window(at(5, 14)),
             {1, 2, 3, 4, 5},
             {{1, Answer::isNotWindow}, {2, Answer::isNotWindow}, {3, Answer::isNotWindow},
              {4, Answer::isNotWindow}}}));

}  // namespace
}  // namespace ulv
