// Turns a stream of held modifier sets into the combination the user meant: the set held before a release.
#pragma once

#include <cstdint>
#include <optional>

namespace ulv {

struct HeldKeysRecording {
    // The modifier set held now, low four bits.
    std::int64_t held = 0;

    // Gives the finished combination when a key of the previous set was released.
    std::optional<std::int64_t> update(std::int64_t held) {
        const auto previous = this->held;
        this->held = held & 15;
        if ((previous & ~this->held) != 0) return previous;
        return std::nullopt;
    }

    friend bool operator==(const HeldKeysRecording&, const HeldKeysRecording&) = default;
};

}  // namespace ulv
