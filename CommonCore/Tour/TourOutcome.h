// How a guided tour ended, in the words an app reports it with.
#pragma once

#include <optional>
#include <string_view>

namespace ulv {

enum class TourOutcome { done, skipped, later };

std::string_view rawValue(TourOutcome outcome);
// Exact match only; any other text gives none.
std::optional<TourOutcome> tourOutcomeFromRaw(std::string_view raw);

}  // namespace ulv
