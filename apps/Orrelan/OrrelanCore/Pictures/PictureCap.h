// The memory rule of the wheel's pictures: at most a cap of bytes, taken nearest-first from the
// front card outwards, the farthest dropped when a new one does not fit.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace ulv {

struct PictureCap {
    static constexpr std::int64_t standard = 104'857'600;  // 100 MiB

    std::int64_t bytes;

    constexpr explicit PictureCap(std::int64_t bytes = standard) : bytes(bytes) {}

    // Four bytes a pixel; a negative side counts as 0, and a size past what 64 bits hold costs
    // the most they hold, so that it never fits.
    static std::int64_t cost(std::int64_t width, std::int64_t height);

    // The front window always gets its picture; any other only when it fits beside the pictures of
    // the windows nearer than it (those farther out would be dropped to make room). A window not
    // among `nearestFirst` is not worth it.
    static bool isWorthTaking(std::uint32_t window, std::int64_t cost, const std::map<std::uint32_t, std::int64_t>& held,
                              std::span<const std::uint32_t> nearestFirst, const PictureCap& cap = PictureCap());

    // The windows whose pictures to drop, farthest first, so that `adding` (a window and its new
    // picture's cost, replacing any older picture of it) fits; the new picture itself is never
    // dropped. Windows missing from `nearestFirst` are the farthest, the higher number first.
    static std::vector<std::uint32_t> dropping(const std::map<std::uint32_t, std::int64_t>& held,
                                               std::pair<std::uint32_t, std::int64_t> adding,
                                               std::span<const std::uint32_t> nearestFirst,
                                               const PictureCap& cap = PictureCap());

    friend bool operator==(const PictureCap&, const PictureCap&) = default;
};

}  // namespace ulv
