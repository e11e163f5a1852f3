// What to do to switch an app on or off, from its status.
#pragma once

#include "CommonCore/Protocol/ControlProtocol.h"
#include "MarrowickCore/Status/AppStatus.h"

#include <optional>

namespace ulv::marrowick {

struct Step {
    enum class Kind {
        send,            // send the command to the running app
        launchThenSend,  // launch the app and send the command once it listens
        launch,          // launch the app, nothing more
        nothing,         // leave the app alone
    };

    Kind kind = Kind::nothing;
    // For `send` and `launchThenSend` only.
    std::optional<ControlProtocol::Command> command;

    static Step send(ControlProtocol::Command command) { return {Kind::send, command}; }
    static Step launchThenSend(ControlProtocol::Command command) { return {Kind::launchThenSend, command}; }
    static Step launch() { return {Kind::launch, std::nullopt}; }
    static Step nothing() { return {Kind::nothing, std::nullopt}; }

    friend bool operator==(const Step&, const Step&) = default;
};

namespace Plan {

// A running app is sent "enable" even when it says it is on; a stopped app is launched, with
// "enable" waiting only when its last status said it was off and it understands commands; switching
// off a stopped app leaves it stopped; an app that is not installed is left alone.
Step setActive(bool on, const AppStatus& status);

}  // namespace Plan

}  // namespace ulv::marrowick
