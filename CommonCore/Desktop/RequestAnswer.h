// Turns the buttons and the closing of a permission request window into at most one answer.
#pragma once

#include <optional>

namespace ulv {

struct RequestAnswer {
    enum class Answer { allow, notNow };

    bool isAnswered = false;

    // The pressed answer, unless the request was answered already.
    std::optional<Answer> pressed(Answer answer);
    // Closing without a choice counts as `notNow`; closing after a choice adds nothing.
    std::optional<Answer> windowClosed();
    // The program closes the window itself: the closing that follows gives no answer.
    void closedByItsApp();

    friend bool operator==(const RequestAnswer&, const RequestAnswer&) = default;
};

}  // namespace ulv
