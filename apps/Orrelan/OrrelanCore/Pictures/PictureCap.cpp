// Which pictures are worth taking under the cap, and which to drop for a new one.
#include "OrrelanCore/Pictures/PictureCap.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace ulv {

namespace {

// Sums of costs are kept wide: a cost may be as large as 64 bits hold.
using Total = __int128;

}  // namespace

std::int64_t PictureCap::cost(std::int64_t width, std::int64_t height) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    if (width <= 0 || height <= 0) return 0;
    if (width > most / height / 4) return most;
    return width * height * 4;
}

bool PictureCap::isWorthTaking(std::uint32_t window, std::int64_t cost, const std::map<std::uint32_t, std::int64_t>& held,
                               std::span<const std::uint32_t> nearestFirst, const PictureCap& cap) {
    const auto at = std::find(nearestFirst.begin(), nearestFirst.end(), window);
    if (at == nearestFirst.end()) return false;
    if (at == nearestFirst.begin()) return true;
    Total total = cost;
    for (auto nearer = nearestFirst.begin(); nearer != at; ++nearer)
        if (auto h = held.find(*nearer); h != held.end()) total += h->second;
    return total <= cap.bytes;
}

std::vector<std::uint32_t> PictureCap::dropping(const std::map<std::uint32_t, std::int64_t>& held,
                                                std::pair<std::uint32_t, std::int64_t> adding,
                                                std::span<const std::uint32_t> nearestFirst, const PictureCap& cap) {
    const auto [window, cost] = adding;
    Total total = cost;
    for (const auto& [w, c] : held)
        if (w != window) total += c;
    std::vector<std::uint32_t> dropped;
    if (total <= cap.bytes) return dropped;

    std::unordered_map<std::uint32_t, std::size_t> place;
    for (std::size_t i = 0; i < nearestFirst.size(); ++i) place.emplace(nearestFirst[i], i);
    constexpr std::size_t missing = std::numeric_limits<std::size_t>::max();
    auto farness = [&](std::uint32_t w) {
        auto p = place.find(w);
        return p == place.end() ? missing : p->second;
    };
    std::vector<std::uint32_t> farthestFirst;
    for (const auto& [w, c] : held)
        if (w != window) farthestFirst.push_back(w);
    std::sort(farthestFirst.begin(), farthestFirst.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::size_t fa = farness(a), fb = farness(b);
        return fa != fb ? fa > fb : a > b;
    });
    for (std::uint32_t w : farthestFirst) {
        if (total <= cap.bytes) break;
        dropped.push_back(w);
        total -= held.at(w);
    }
    return dropped;
}

}  // namespace ulv
