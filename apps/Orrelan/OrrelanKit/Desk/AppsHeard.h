// Which app is active, heard one change at a time in the order the X server made them, however late
// the main loop comes to them.
#pragma once

#include "Platform/X11/Connection.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace ulv::orrelan {

// The active window's property says only that it changed, not to what: a main loop that comes to
// three changes at once would read the last and lose the two before. The keyboard focus moving into
// another top-level window is told as an event of its own, one for each move, so each activation is
// heard from those; the property, read once a batch is taken in, has the last word.
class AppsHeard {
public:
    using Handler = std::function<void(std::int32_t pid, bool active)>;

    // Main thread. The handler hears the process of the app that stops being active (false), then
    // of the one that becomes so (true), at each change; never the same app twice in a row. Hears
    // nothing when there is no display.
    explicit AppsHeard(Handler handler);
    ~AppsHeard();
    AppsHeard(const AppsHeard&) = delete;
    AppsHeard& operator=(const AppsHeard&) = delete;

    // Tells the handler, at once, every change the server has sent so far, without waiting for the
    // main loop to come to it. Main thread.
    void takeIn();

    // How many top-level windows' processes are kept at most: windows are forgotten as they go, and
    // this bounds what a window manager that never says so could leave.
    static constexpr std::size_t keptBound = 1024;

private:
    // Whether the event asks for the active window's last word.
    bool take(const xcb_generic_event_t& event);
    // Selects the focus events of a child of the root, or stops when it has left the root.
    void watchFocus(xcb_window_t window, bool watching);
    void forget(xcb_window_t window);
    // The app of a top-level window (a frame, or an unframed client): of the client the window
    // manager manages inside it; none for any other window (a menu, the manager's own).
    std::optional<std::int32_t> appOfTopLevel(xcb_window_t window);
    std::optional<std::int32_t> appOfClient(xcb_window_t client);
    void became(std::optional<std::int32_t> now);

    Handler handler_;
    std::shared_ptr<X11::Connection> x_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::optional<std::int32_t> active_;
    struct Known {
        xcb_window_t client;
        std::int32_t pid;
    };
    std::map<xcb_window_t, Known> known_;  // by top-level window
};

}  // namespace ulv::orrelan
