// Whether the user is away, by reason: the display or the machine asleep, the session switched
// away, the screen locked, the screen saver running, or the login window in front.
#pragma once

#include "CommonKit/Notices/NotificationCenter.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ulv {

class Presence {
public:
    // A reason, and true when it began, false when it ended. Main thread.
    using Handler = std::function<void(const std::string& reason, bool began)>;

    struct Seams {
        // Where the system's notifications arrive.
        NotificationCenter* center = nullptr;
        // Whether a window of the login window covers a display now.
        std::function<bool()> loginWindowCoversDisplay;

        static Seams live();
    };

    // The applications whose being in front counts as away, by bundle identifier, with their reason.
    static const std::map<std::string, std::string>& awayApps();

    // Main thread only. Observes at once and reports nothing until a notification arrives.
    explicit Presence(Handler handler);
    Presence(Handler handler, Seams seams);
    ~Presence();
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;

    // Removes every observer; the handler is never called again.
    void stop();

    // The reasons that hold right now, asked of the system directly.
    static std::set<std::string> awayNow();

    // The reason that an application in front gives, by the away-apps table and the login-window
    // rule; none for an ordinary application or one without an identifier.
    static std::optional<std::string> reasonInFront(const std::optional<std::string>& bundleIdentifier,
                                                    const std::function<bool()>& loginWindowCoversDisplay);

private:
    void report(const std::string& reason, bool began);
    void activated(const Notification& notification);

    Handler handler_;
    Seams seams_;
    std::vector<Subscription> observers_;
    std::optional<std::string> awayAppInFront_;
};

}  // namespace ulv
