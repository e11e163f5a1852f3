// What a click on a title bar or a strip was decided to mean, carried from the click watcher's thread
// to the main thread, where it is carried out at the release.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace ulv {

// `E` is the accessibility element: a roll button, or another app's window.
template <typename E>
struct ClickActionOf {
    enum class Kind {
        unshade,    // roll down the window behind the strip with this window number
        press,      // press a self-rolling window's roll button
        toggle,     // roll another app's window up, or down when it is rolled up
        toggleOwn,  // the same for one of this app's windows, by its window number
    };
    Kind kind = Kind::unshade;
    std::int64_t strip = 0;      // with unshade
    std::optional<E> element;    // with press and toggle
    std::uint32_t own = 0;       // with toggleOwn

    static ClickActionOf unshade(std::int64_t strip) { return {Kind::unshade, strip, std::nullopt, 0}; }
    static ClickActionOf press(E button) { return {Kind::press, 0, std::move(button), 0}; }
    static ClickActionOf toggle(E window) { return {Kind::toggle, 0, std::move(window), 0}; }
    static ClickActionOf toggleOwn(std::uint32_t window) { return {Kind::toggleOwn, 0, std::nullopt, window}; }

    friend bool operator==(const ClickActionOf&, const ClickActionOf&) = default;
};

}  // namespace ulv
