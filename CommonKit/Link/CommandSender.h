// The sending end of the suite link: the hub sends a command to an app and gets its answer later.
#pragma once

#include "CommonCore/Protocol/LinkFailure.h"
#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/Protocol/SuiteReply.h"

#include <functional>
#include <string>
#include <variant>

namespace ulv {

// What a linked command comes back with: the app's answer, or why there is none.
using LinkResult = std::variant<SuiteReply, LinkFailure>;

class CommandSender {
public:
    // Called exactly once, on the main thread.
    using Reply = std::function<void(LinkResult)>;

    virtual ~CommandSender() = default;
    virtual void send(const SuiteCommand& command, const std::string& to, Reply reply) = 0;
};

}  // namespace ulv
