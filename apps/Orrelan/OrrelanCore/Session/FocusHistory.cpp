// Keeping the most recently used window first.
#include "OrrelanCore/Session/FocusHistory.h"

#include <unordered_set>

namespace ulv {

void FocusHistory::used(std::uint32_t number) {
    if (!order_.empty() && order_.front() == number) return;
    std::erase(order_, number);
    order_.insert(order_.begin(), number);
}

void FocusHistory::seen(const std::vector<std::uint32_t>& numbers, bool forgetting) {
    if (forgetting) {
        const std::unordered_set<std::uint32_t> now(numbers.begin(), numbers.end());
        std::erase_if(order_, [&](std::uint32_t n) { return !now.contains(n); });
    }
    std::unordered_set<std::uint32_t> known(order_.begin(), order_.end());
    for (std::uint32_t n : numbers)
        if (known.insert(n).second) order_.push_back(n);
}

}  // namespace ulv
