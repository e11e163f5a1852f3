// A bounded breadth-first search through a tree of accessibility elements, for a named button inside
// another app's window: looking is a round trip to that app each time, so the visits are counted.
#pragma once

#include <deque>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace ulv::PartSearch {

// The most elements a search visits unless told otherwise.
inline constexpr int limit = 60;

// The first element named `sought`, searched breadth first from `under`, and only inside the first
// element named `within` when that is given: finding the container drops whatever was queued from
// outside it, and before it an element bearing the sought name is passed over. Elements without a
// name are never the answer nor the container, but their children are searched. Names compare exactly.
// `name` gives an element's optional name, `children` its children as a vector of T.
template <class T, class Name, class Children>
std::optional<T> find(std::string_view sought, std::optional<std::string_view> within, const T& under,
                      const Name& name, const Children& children, int atMost = limit) {
    if (atMost < 1) return std::nullopt;
    std::deque<T> queue{under};
    bool inside = !within.has_value();
    int visited = 0;
    while (!queue.empty() && visited < atMost) {
        T element = std::move(queue.front());
        queue.pop_front();
        ++visited;
        const auto named = name(element);
        if (inside && named && *named == sought) return element;
        auto below = children(element);
        if (!inside && named && *named == *within) {
            queue.assign(std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
            inside = true;
        } else {
            queue.insert(queue.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
        }
    }
    return std::nullopt;
}

}  // namespace ulv::PartSearch
