// The order in which the user last used windows, most recent first, for as long as the app runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace ulv {

class FocusHistory {
public:
    FocusHistory() = default;

    // Window numbers, most recently used first; none twice.
    const std::vector<std::uint32_t>& order() const { return order_; }

    // The user is now using the window.
    void used(std::uint32_t number);

    // The windows that exist now. New ones go behind every window used before, in the list's
    // order; with `forgetting`, the windows that no longer exist leave the history.
    void seen(const std::vector<std::uint32_t>& numbers, bool forgetting = false);

    // The items in focus order: those the history knows first, most recent first, then the others
    // in their given order. A stable sort, so items of one window keep their order.
    template <class T, class Number>
    std::vector<T> inOrder(std::vector<T> items, Number number) const {
        std::unordered_map<std::uint32_t, std::size_t> position;
        position.reserve(order_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) position.emplace(order_[i], i);
        const std::size_t unknown = order_.size();
        auto rank = [&](const T& item) {
            auto it = position.find(static_cast<std::uint32_t>(std::invoke(number, item)));
            return it == position.end() ? unknown : it->second;
        };
        std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return rank(a) < rank(b); });
        return items;
    }

    friend bool operator==(const FocusHistory&, const FocusHistory&) = default;

private:
    std::vector<std::uint32_t> order_;
};

}  // namespace ulv
