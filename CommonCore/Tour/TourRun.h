// A guided tour in progress: where it stands, and the rules for moving on, stepping back and resuming.
#pragma once

#include "CommonCore/Tour/TourStep.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ulv {

struct TourRun {
    std::vector<TourStep> steps;
    // From 0 to the number of steps; at the number of steps the tour is over.
    std::int64_t index = 0;

    // `from` is brought into the range 0 to the number of steps.
    TourRun(std::vector<TourStep> steps, std::int64_t from);

    std::optional<TourStep> current() const;
    bool isOver() const;

    // Moves on when the current step waits for `event`; tells whether it did.
    bool did(std::string_view event);
    // Steps back to the nearest earlier card when that card's event is the one the user undid.
    bool undid(std::string_view event);
    void next();

    // Where a tour left at `left` starts again: at the last action before it, so that the steps
    // after that action find what it made.
    static std::int64_t resumeIndex(std::int64_t left, const std::vector<TourStep>& in);

    friend bool operator==(const TourRun&, const TourRun&) = default;
};

}  // namespace ulv
