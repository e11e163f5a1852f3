// The bounded breadth-first search for a named part inside another app's window.
#include "OrrelanCore/Rules/PartSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ulv {
namespace {

struct Node {
    std::optional<std::string> name;
    std::vector<int> children;
};

// 0 "window" ─┬─ 1 "toolbar" ── 3 "close"
//             └─ 2 (no name) ── 4 "strip" ─┬─ 5 "close"
//                                          └─ 6 "expand"
const std::vector<Node> tree{{"window", {1, 2}}, {"toolbar", {3}}, {std::nullopt, {4}}, {"close", {}},
                             {"strip", {5, 6}},  {"close", {}},     {"expand", {}}};

std::optional<int> search(const char* sought, std::optional<std::string_view> within, int limit = PartSearch::limit) {
    return PartSearch::find(
        sought, within, 0, [](int i) { return tree[static_cast<std::size_t>(i)].name; },
        [](int i) { return tree[static_cast<std::size_t>(i)].children; }, limit);
}

TEST(PartSearch, findsBreadthFirstAndOnlyInsideTheContainer) {
    struct Case { const char* name; const char* sought; std::optional<std::string_view> within; int limit;
                  std::optional<int> found; };
    for (const Case& c : {
             Case{"NearestByLevel", "close", std::nullopt, PartSearch::limit, 3},
             Case{"TheRootItself", "window", std::nullopt, PartSearch::limit, 0},
             Case{"ThroughAnElementWithoutAName", "expand", std::nullopt, PartSearch::limit, 6},
             Case{"InsideTheContainerPassingTheOneBefore", "close", "strip", PartSearch::limit, 5},
             Case{"ContainerAbsentEvenThoughTheNameIsThere", "close", "absent", PartSearch::limit, std::nullopt},
             Case{"OutsideElementsAreDroppedOnceInside", "expand", "toolbar", PartSearch::limit, std::nullopt},
             Case{"LimitOneLooksAtTheRootOnly", "window", std::nullopt, 1, 0},
             Case{"LimitOneFindsNothingBelow", "close", std::nullopt, 1, std::nullopt},
             Case{"LimitZeroFindsNothing", "window", std::nullopt, 0, std::nullopt},
             Case{"FoundOnTheLastVisit", "close", std::nullopt, 4, 3},
             Case{"OneVisitShort", "close", std::nullopt, 3, std::nullopt},
             Case{"TheContainerIsOneVisit", "close", "strip", 5, std::nullopt},
             Case{"AndThenItsChildren", "close", "strip", 6, 5},
             Case{"NamesCompareExactly", "Close", std::nullopt, PartSearch::limit, std::nullopt},
         })
        EXPECT_EQ(search(c.sought, c.within, c.limit), c.found) << c.name;
}

}  // namespace
}  // namespace ulv
