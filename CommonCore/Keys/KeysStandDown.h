// Which process of the suite records keys now, so that the others stand their hot keys down meanwhile.
#pragma once

#include <cstdint>
#include <optional>

namespace ulv {

struct KeysStandDown {
    std::optional<std::int32_t> recorder;

    bool isStandingDown() const { return recorder.has_value(); }

    // True when nobody was noted before: this program now has to stand down.
    bool started(std::int32_t by) {
        const bool first = !recorder;
        recorder = by;
        return first;
    }

    // True when it was the noted recorder, which is then cleared.
    bool stopped(std::int32_t by) {
        if (!recorder || *recorder != by) return false;
        recorder.reset();
        return true;
    }

    // For a recorder that ended without saying so.
    bool gaveUp() {
        const bool was = recorder.has_value();
        recorder.reset();
        return was;
    }

    friend bool operator==(const KeysStandDown&, const KeysStandDown&) = default;
};

}  // namespace ulv
