// What the hub shows when it starts: the setup window, the hub window or nothing.
#pragma once

#include "CommonCore/Suite/Suite.h"

namespace ulv::marrowick::HubStart {

enum class Shows { setup, window, nothing };

struct Start {
    Shows shows = Shows::nothing;
    // A release hub that is not set up and must still move: setup waits until it is in Applications.
    bool setupWaits = false;
    friend bool operator==(const Start&, const Start&) = default;
};

// A development or test build never shows setup at start and never reports that setup waits.
Start shows(Suite::Flavor flavor, bool suiteSetUp, bool setsUpHere, bool movedByAHub);

}  // namespace ulv::marrowick::HubStart
