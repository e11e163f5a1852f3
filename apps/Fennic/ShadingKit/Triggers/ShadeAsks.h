// Other suite apps' requests to roll a window up: heard on the suite's bus, taken only from a
// process of a suite app, and read strictly before the window they name goes on to the engine.
#pragma once

#include "CommonCore/Log/LogMessage.h"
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
        // The process behind a notice's poster on the bus, and whether it is one of a suite app.
        std::function<std::optional<std::int32_t>(const std::string& sender)> processOf;
        std::function<bool(std::int32_t pid)> isSuiteApp;
        std::function<void(const LogMessage&)> say;

        // The suite's bus with the request's name (its test name in a test build), this user's
        // processes that run from a suite app's bundle, and the log under the part "Shading".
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

    // Whether a process runs from the bundle of one of the suite's apps (any flavor), as this user.
    static bool isSuiteProcess(std::int32_t pid);

private:
    void heard(const Notification& notice);

    Seams seams_;
    std::function<void(std::uint32_t)> asked_;
    bool toldStranger_ = false;
    Subscription observer_;
    WeakSelf<ShadeAsks> self_{this};
};

}  // namespace ulv
