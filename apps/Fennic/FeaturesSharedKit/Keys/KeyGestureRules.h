// Which held gestures the modifier keys held at one moment ask for: the gestures on exactly those keys,
// and the two of a pair whose keys together make them, unless a gesture of its own has them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ulv::KeyGestureRules {

// One gesture as the rule sees it: its identity, its modifier bits and whether it is in use.
template <typename Id>
struct Entry {
    Id id;
    std::uint64_t keys = 0;
    bool active = false;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// Two gestures that may be asked together; the first is the one that wins when both have one set.
template <typename Id>
using Pair = std::pair<Id, Id>;

namespace detail {

// The keys of the first entry with the identity that is in use and has keys.
template <typename Id>
std::optional<std::uint64_t> liveKeys(const Id& id, const std::vector<Entry<Id>>& entries) {
    for (const Entry<Id>& entry : entries)
        if (entry.id == id && entry.active && entry.keys != 0) return entry.keys;
    return std::nullopt;
}

}  // namespace detail

template <typename Id>
std::unordered_set<Id> asked(std::uint64_t held, const std::vector<Entry<Id>>& entries,
                             const std::vector<Pair<Id>>& together) {
    std::unordered_set<Id> answer;
    if (held == 0) return answer;
    for (const Entry<Id>& entry : entries)
        if (entry.active && entry.keys != 0 && entry.keys == held) answer.insert(entry.id);
    for (const auto& [first, second] : together) {
        auto kf = detail::liveKeys(first, entries);
        auto ks = detail::liveKeys(second, entries);
        if (!kf || !ks) continue;
        if (*kf == *ks) {
            // Of two paired gestures on the same keys, the one listed first wins.
            if (answer.count(first)) answer.erase(second);
            continue;
        }
        const bool onlyThePair = std::all_of(answer.begin(), answer.end(),
                                             [&](const Id& id) { return id == first || id == second; });
        if ((*kf | *ks) == held && *kf != held && onlyThePair) {
            answer.insert(first);
            answer.insert(second);
        }
    }
    return answer;
}

// The keys that hold both gestures of a pair: the first's with the second's added, when the second's
// add a key the first's lack.
template <typename Id>
std::optional<std::uint64_t> keysTogether(const Pair<Id>& pair, const std::vector<Entry<Id>>& entries) {
    auto kf = detail::liveKeys(pair.first, entries);
    auto ks = detail::liveKeys(pair.second, entries);
    if (!kf || !ks || (*ks & ~*kf) == 0) return std::nullopt;
    return *kf | *ks;
}

}  // namespace ulv::KeyGestureRules
