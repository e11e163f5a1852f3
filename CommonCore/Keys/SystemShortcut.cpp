// Cleaning the platform's list of system shortcuts into suite modifier bits.
#include "CommonCore/Keys/SystemShortcut.h"

#include "CommonCore/Text/HashMix.h"
#include "CommonCore/Keys/SuiteKeys.h"

#include <algorithm>
#include <array>

namespace ulv::SuiteKeys {

namespace {

// The platform's value for a shortcut that has no key.
constexpr std::int64_t noKey = 65535;

constexpr std::int64_t carbonFn = 131072;

struct CarbonBit {
    std::int64_t carbon;
    int suite;
};

constexpr std::array<CarbonBit, 4> carbonBits{{
    {4096, control},
    {2048, option},
    {512, shift},
    {256, command},
}};

// Keys that report the Fn modifier by themselves (arrows, F1 to F20, the navigation keys), so Fn on
// them is no part of the shortcut; Fn on any other key makes a combination the suite cannot hold.
constexpr std::array<std::int64_t, 30> fnKeys{
    123, 124, 125, 126,                                                                      //
    122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106, 64, 79, 80, 90,  //
    115, 119, 116, 121, 117, 114,
};

}  // namespace

std::vector<SystemShortcut> SystemShortcut::cleaned(const std::vector<Raw>& raw) {
    std::vector<SystemShortcut> out;
    for (const auto& r : raw) {
        if (!r.enabled || r.keyCode == noKey || r.keyCode < 0) continue;
        if ((r.carbonModifiers & carbonFn) && std::find(fnKeys.begin(), fnKeys.end(), r.keyCode) == fnKeys.end())
            continue;
        int mods = 0;
        for (const auto& bit : carbonBits)
            if (r.carbonModifiers & bit.carbon) mods |= bit.suite;
        out.emplace_back(mods, r.keyCode);
    }
    return out;
}

}  // namespace ulv::SuiteKeys

std::size_t std::hash<ulv::SuiteKeys::SystemShortcut>::operator()(
    const ulv::SuiteKeys::SystemShortcut& shortcut) const noexcept {
    std::size_t seed = 0;
    ulv::hashMix(seed, shortcut.modifiers);
    ulv::hashMix(seed, shortcut.keyCode);
    return seed;
}
