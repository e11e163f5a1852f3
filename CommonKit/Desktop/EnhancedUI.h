// An application's enhanced-interface switch, and running work with it switched off. X11 has no
// such switch: it always reads as off, so the work simply runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace ulv::EnhancedUI {

enum class Said { switchedOff, couldNotSwitchOff, onAgain, leftOff };

bool isOn(std::int32_t pid);
void set(bool on, std::int32_t pid);

namespace detail {
bool switchedOffAround(std::int32_t pid, std::optional<float> patience, const std::function<void(Said)>& said,
                       const std::function<void()>& body);
}

// Runs the body and gives its result, with the switch off during the body when it was on.
template <class Body>
auto whileOff(std::int32_t pid, std::optional<float> patience, const std::function<void(Said)>& said, Body&& body)
    -> decltype(body()) {
    if constexpr (std::is_void_v<decltype(body())>) {
        detail::switchedOffAround(pid, patience, said, [&] { body(); });
    } else {
        std::optional<decltype(body())> result;
        detail::switchedOffAround(pid, patience, said, [&] { result.emplace(body()); });
        return std::move(*result);
    }
}

}  // namespace ulv::EnhancedUI
