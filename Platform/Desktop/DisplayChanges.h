// Being told when the displays change: a screen added, removed, resized or rearranged, as RandR tells
// it, read on the main loop from a connection of its own.
#pragma once

#include "Platform/Runtime/WeakSelf.h"

#include <functional>
#include <memory>

class QSocketNotifier;

namespace ulv::X11 {
class Connection;
}

namespace ulv {

class DisplayChanges {
public:
    // Main thread only. The handler runs on the main thread once for each burst of changes.
    explicit DisplayChanges(std::function<void()> handler);
    ~DisplayChanges();
    DisplayChanges(const DisplayChanges&) = delete;
    DisplayChanges& operator=(const DisplayChanges&) = delete;

    // False without a display or without RandR: no change will be told.
    bool isWatching() const { return notifier_ != nullptr; }
    // Takes in the changes the server has announced by now, telling the handler as the main loop
    // would: for a reader that must not use what a change not yet read has made stale. Main thread.
    void readPending();

private:
    void readEvents();

    std::function<void()> handler_;
    std::shared_ptr<X11::Connection> x_;
    std::uint8_t firstEvent_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    WeakSelf<DisplayChanges> self_{this};
};

}  // namespace ulv
