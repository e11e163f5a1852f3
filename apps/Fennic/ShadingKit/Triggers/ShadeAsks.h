// Other suite apps' requests to roll a window up: heard on the suite's bus, taken only from a
// process of a suite app as the suite link would take it for a peer, at a small rate, and read
// strictly before the window they name goes on to the engine.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonKit/Notices/NoticePosters.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ulv {

// Main thread only.
class ShadeAsks {
public:
    struct Seams {
        NotificationCenter* center = nullptr;
        std::string name;  // the name of the requests
        // Who may post them: the processes of suite apps.
        NoticePosters::Seams posters;
        std::function<void(const LogMessage&)> say;

        // The suite's bus with the request's name (its test name in a test build), this user's
        // processes that run from a suite app's bundle (of this suite's seal, where this program
        // can read its own), and the log under the part "Shading".
        static Seams live();
    };

    // `asked` is given the window number of each request taken.
    ShadeAsks(Seams seams, std::function<void(std::uint32_t window)> asked);
    ~ShadeAsks();
    ShadeAsks(const ShadeAsks&) = delete;
    ShadeAsks& operator=(const ShadeAsks&) = delete;

    // Starts listening; nothing when listening already.
    void start();
    bool isListening() const { return static_cast<bool>(observer_); }

    // The identifier of the suite app (any flavor) whose bundle the process runs from, as this user;
    // none for any other process.
    static std::optional<std::string> suiteAppOf(std::int32_t pid);

private:
    void heard(const Notification& notice);

    Seams seams_;
    std::function<void(std::uint32_t)> asked_;
    NoticePosters posters_;
    bool toldStranger_ = false;
    bool toldTooMany_ = false;
    Subscription observer_;
    WeakSelf<ShadeAsks> self_{this};
};

}  // namespace ulv
