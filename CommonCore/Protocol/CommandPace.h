// Drops a paced command said again before its interval has passed since it was last acted on.
#pragma once

#include "CommonCore/Protocol/ControlProtocol.h"
#include "Platform/Runtime/Uptime.h"

#include <map>

namespace ulv {

struct CommandPace {
    // When each paced command was last acted on.
    std::map<ControlProtocol::Command, Uptime> lastActed;

    CommandPace() = default;

    // Whether to act on `command` said at `at`; records `at` when it does and the command is paced.
    // When `at` still lies before the recorded moment (moments of a clock that went back), the
    // command is acted on and the pace starts again from `at`: waiting for the old moment would
    // block the command for as long as the clock was set back.
    bool mayAct(ControlProtocol::Command command, Uptime at);
};

}  // namespace ulv
