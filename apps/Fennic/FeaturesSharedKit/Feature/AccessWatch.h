// The permission flag features listen to: its owner reports the state each time it checks, and
// only a change reaches the handlers.
#pragma once

#include <functional>
#include <vector>

namespace ulv {

// Main thread only.
class AccessWatch {
public:
    using Handler = std::function<void(bool granted)>;

    // Starts as granted, so a first report of true tells no one.
    bool isGranted() const { return granted_; }

    // Handlers stay for the life of the watch.
    void whenChanged(Handler handler);
    // Calls every handler in the order added, synchronously, when the state differs from the last.
    void report(bool granted);

private:
    bool granted_ = true;
    std::vector<Handler> handlers_;
};

}  // namespace ulv
