// The receiving end of the suite link: an app takes commands and answers them.
#pragma once

#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/Protocol/SuiteReply.h"

#include <functional>

namespace ulv {

class CommandReceiver {
public:
    // Called on the main thread only; may be handed between threads.
    using Handler = std::function<SuiteReply(const SuiteCommand&)>;

    virtual ~CommandReceiver() = default;
    // Starts taking commands; may throw the receiver's own failure.
    virtual void start(Handler handler) = 0;
    virtual void stop() = 0;
};

}  // namespace ulv
