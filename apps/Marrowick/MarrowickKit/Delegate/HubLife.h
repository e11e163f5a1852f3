// The running hub: its parts as the delegate makes them, and its whole life from the entry on.
#pragma once

#include "MarrowickKit/Delegate/AppDelegate.h"

namespace ulv::marrowick {

// The managed apps' neighbours in the running hub: the shortcut requests, the tour queue, the status
// menu's rows, the windows kept current and the suite's folders and installs.
Neighbours liveNeighbours(std::optional<Placement::Reason> reason);

// The hub's parts over the platform: where it runs from, who moved it, its windows, updater and tour.
AppDelegate::Parts liveParts();

// The entry: the quit-restoring command line, the one-copy rule, the application, the delegate and the
// event loop; gives the exit status.
int runHub(int argc, char** argv);

}  // namespace ulv::marrowick
