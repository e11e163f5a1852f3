// Named holders sharing one window: the first claim finds it, later claims get the same window
// until the last holder lets go or the window goes.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

template <typename Window>
struct Claims {
    // In the order they first claimed, each once; no window means no holders.
    std::vector<std::string> holders;
    std::optional<Window> window;

    // The held window; when none is held, what `find` gives. A claim that finds nothing records
    // no holder.
    std::optional<Window> claim(const std::string& holder, const std::function<std::optional<Window>()>& find) {
        if (!window) {
            holders.clear();
            window = find();
        }
        if (!window) return std::nullopt;
        if (std::find(holders.begin(), holders.end(), holder) == holders.end()) holders.push_back(holder);
        return window;
    }

    void release(const std::string& holder) {
        std::erase(holders, holder);
        if (holders.empty()) window.reset();
    }

    // Drops the window when the test holds for it and gives the names that held it.
    std::vector<std::string> withdraw(const std::function<bool(const Window&)>& where) {
        if (!window || !where(*window)) return {};
        window.reset();
        std::vector<std::string> lost = std::move(holders);
        holders.clear();
        return lost;
    }
};

}  // namespace ulv
