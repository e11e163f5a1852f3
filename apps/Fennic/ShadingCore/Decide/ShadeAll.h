// The shortcut for every window of the current desktop: roll all down when any is rolled up,
// otherwise roll up the listed windows that qualify.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace ulv::ShadeAll {

// One on-screen window as the window server lists it.
struct Listed {
    std::uint32_t number = 0;
    std::int32_t pid = 0;
    std::int64_t layer = 0;  // 0 is the layer of ordinary application windows

    friend bool operator==(const Listed&, const Listed&) = default;
};

struct Press {
    enum class Kind { shade, unshadeAll };
    Kind kind = Kind::shade;
    std::vector<std::uint32_t> windows;  // with shade, in listed order; may be empty

    static Press shade(std::vector<std::uint32_t> windows) { return {Kind::shade, std::move(windows)}; }
    static Press unshadeAll() { return {Kind::unshadeAll, {}}; }

    friend bool operator==(const Press&, const Press&) = default;
};

// `onScreen` runs front first; `boards` is the boards app's process when it runs, and `held` the
// windows it holds hidden. What an empty shade does is the caller's to decide.
Press press(std::int64_t shaded, const std::vector<Listed>& onScreen, const std::set<std::uint32_t>& strips,
            std::optional<std::int32_t> boards, const std::set<std::uint32_t>& held,
            const std::function<bool(std::int32_t pid)>& inScope);

}  // namespace ulv::ShadeAll
