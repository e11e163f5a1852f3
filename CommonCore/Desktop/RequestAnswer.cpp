// One answer per request window.
#include "CommonCore/Desktop/RequestAnswer.h"

namespace ulv {

std::optional<RequestAnswer::Answer> RequestAnswer::pressed(Answer answer) {
    if (isAnswered) return std::nullopt;
    isAnswered = true;
    return answer;
}

std::optional<RequestAnswer::Answer> RequestAnswer::windowClosed() { return pressed(Answer::notNow); }

void RequestAnswer::closedByItsApp() { isAnswered = true; }

}  // namespace ulv
