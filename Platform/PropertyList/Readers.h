// The three property-list readers behind PropertyList::read, one per format.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ulv::PropertyList {

// Collections nest at most this deep in anything we read; deeper input is refused.
inline constexpr int maximumNesting = 512;

// What the value being read may still take in memory. Every value counts its slot in its container
// (an array item or a dictionary entry) and texts and data their bytes; an object of a binary list
// counts again at every place that names it, since it is copied there.
class ValueBudget {
public:
    explicit ValueBudget(std::size_t bytes) : left_(bytes) {}
    bool items(std::uint64_t n) { return spend(n, sizeof(Plist)); }
    bool entries(std::uint64_t n) { return spend(n, entryBytes); }
    bool bytes(std::uint64_t n) { return spend(n, 1); }

private:
    // A dictionary entry is a tree node: the key and value, three links and its colour.
    static constexpr std::uint64_t entryBytes = sizeof(std::pair<const std::string, Plist>) + 4 * sizeof(void*);
    bool spend(std::uint64_t n, std::uint64_t each) {
        if (n > left_ / each) {
            left_ = 0;
            return false;
        }
        left_ -= n * each;
        return true;
    }
    std::uint64_t left_;
};

std::optional<Plist> readBinary(std::span<const std::uint8_t> bytes, ValueBudget& budget);
std::optional<Plist> readXml(std::span<const std::uint8_t> bytes, ValueBudget& budget);
std::optional<Plist> readOpenStep(std::string_view text, ValueBudget& budget);

}  // namespace ulv::PropertyList
