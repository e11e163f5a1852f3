// Whether a window of this program can be seen: mapped and not wholly covered, as the X server's
// visibility events tell it. The toolkit's "exposed" stays true for a window that another covers
// completely, so it cannot say whether redrawing a window is worth anything.
#pragma once

#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace ulv::X11 {
class Connection;
}

namespace ulv {

class WindowSight {
public:
    // Main thread only. Best made before the window is first shown, so that its first mapping is
    // heard; made later, a mapped window counts as seen until the server says otherwise.
    explicit WindowSight(std::uint32_t window);
    ~WindowSight();
    WindowSight(const WindowSight&) = delete;
    WindowSight& operator=(const WindowSight&) = delete;

    // None without a display: nothing is known.
    std::optional<bool> isSeen() const;
    // Runs on the main thread after each change of what isSeen() gives.
    std::function<void()> onChange;

private:
    void readEvents();

    std::uint32_t window_;
    std::shared_ptr<X11::Connection> x_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool mapped_ = false;
    bool covered_ = false;
    WeakSelf<WindowSight> self_{this};
};

}  // namespace ulv
