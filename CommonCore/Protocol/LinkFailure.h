// The ways a linked command can fail to get through.
#pragma once

namespace ulv {

enum class LinkFailure {
    // Nothing was reached at the app's socket.
    notReachable,
    // The sending side did not accept what answered, so the answer is not used.
    refused,
    // The exchange broke off, ran out of time or carried malformed frames before a whole answer.
    noAnswer,
    // The command or the answer does not fit into one frame.
    tooLarge,
};

}  // namespace ulv
