// The words for how a guided tour ended.
#include "CommonCore/Tour/TourOutcome.h"

namespace ulv {

std::string_view rawValue(TourOutcome outcome) {
    switch (outcome) {
    case TourOutcome::done:
        return "done";
    case TourOutcome::skipped:
        return "skipped";
    case TourOutcome::later:
        return "later";
    }
    return {};
}

std::optional<TourOutcome> tourOutcomeFromRaw(std::string_view raw) {
    for (TourOutcome outcome : {TourOutcome::done, TourOutcome::skipped, TourOutcome::later}) {
        if (rawValue(outcome) == raw) return outcome;
    }
    return std::nullopt;
}

}  // namespace ulv
