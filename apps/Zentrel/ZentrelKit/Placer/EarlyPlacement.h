// A launched program's new window set into the box before its first map, so that it shows there from
// its first frame: a new top-level window is taken as the launch's when its _NET_WM_PID (which
// toolkits set before they map) names a process of the launch, or its _NET_STARTUP_ID names the
// launch's startup identifier; before the window manager takes it on, its size hints get the box's
// position and size as the user's own (the program's minimum, maximum and size steps kept), and it
// is configured there. Hints the program writes again before it maps are amended again. The placer's
// move after the map stays, for a program that maps before it could be reached or ignores the hints.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace ulv {
class SerialQueue;
}

namespace ulv::zentrel {

class EarlyPlacement {
public:
    struct Launch {
        std::set<std::int32_t> pids;          // the processes whose windows are the launch's
        std::optional<std::string> startupID; // the launch's startup identifier
    };

    // How long a watch waits for the launch's first window at most: the placer's own wait.
    static constexpr double longest = 6;

    // Starts watching for the launch's first window (one window at most); nothing happens without a
    // display. The watch ends with that window's map, after `longest`, with its object, or when a
    // later watch over one of its processes or its startup identifier starts. Any thread.
    static std::shared_ptr<EarlyPlacement> watch(const Rect& box, Launch launch);
    // A process found to be the launch's once it started. Any thread.
    void addProcess(std::int32_t pid);

    ~EarlyPlacement();
    EarlyPlacement(const EarlyPlacement&) = delete;
    EarlyPlacement& operator=(const EarlyPlacement&) = delete;

    // Started watches, kept until they end on their own: a launch hands its watch over here so that
    // no caller has to keep it. Any thread.
    static void keep(std::shared_ptr<EarlyPlacement> watch);

    struct State;

private:
    explicit EarlyPlacement(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
    std::unique_ptr<SerialQueue> queue_;
};

}  // namespace ulv::zentrel
