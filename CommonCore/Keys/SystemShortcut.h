// The system's own keyboard shortcuts in suite terms, so that they can be compared with the suite's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ulv::SuiteKeys {

struct SystemShortcut {
    int modifiers = 0;  // suite modifier bits
    std::int64_t keyCode = 0;

    SystemShortcut() = default;
    SystemShortcut(int modifiers, std::int64_t keyCode) : modifiers(modifiers), keyCode(keyCode) {}

    // A system shortcut as the platform lists it, with the platform's modifier bits.
    struct Raw {
        std::int64_t keyCode = 0;
        std::int64_t carbonModifiers = 0;
        bool enabled = false;

        Raw() = default;
        Raw(std::int64_t keyCode, std::int64_t carbonModifiers, bool enabled)
            : keyCode(keyCode), carbonModifiers(carbonModifiers), enabled(enabled) {}

        friend bool operator==(const Raw&, const Raw&) = default;
    };

    // The enabled shortcuts that have a key, in the given order and not de-duplicated, with their
    // modifiers turned into suite bits.
    static std::vector<SystemShortcut> cleaned(const std::vector<Raw>& raw);

    friend bool operator==(const SystemShortcut&, const SystemShortcut&) = default;
};

}  // namespace ulv::SuiteKeys

template <>
struct std::hash<ulv::SuiteKeys::SystemShortcut> {
    std::size_t operator()(const ulv::SuiteKeys::SystemShortcut& shortcut) const noexcept;
};
