// Notification centers whose observers always run on the main thread: the program's own local
// center and the distributed one shared by the suite's programs.
#pragma once

#include "Platform/PropertyList/Plist.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

struct Notification {
    std::string name;
    std::optional<std::string> object;  // none when posted without one
    std::optional<Plist> userInfo;      // a dictionary, or none
    // Of a distributed notice as delivered: the poster's connection to the bus, set by the bus (see
    // `BusName::processOf`); none for a notice of this process's local center.
    std::optional<std::string> sender = std::nullopt;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    virtual ~NotificationCenter() = default;

    // Main thread only. Observes `name` posted with `object` (any object when none) for as long as
    // the caller keeps what this gives; the handler runs on the main thread, and never once that is
    // dropped or cancelled (on the main thread). A center that cannot observe (no bus) gives an
    // empty subscription.
    virtual Subscription onMain(const std::string& name, const std::optional<std::string>& object,
                                Handler handler) = 0;
    // Any thread. Reaches every observer of the name (and object) in this center.
    virtual void post(const Notification& notification) = 0;

    // The program's own center (in-process).
    static NotificationCenter& defaultCenter();
    // The suite's center, over the session bus.
    static NotificationCenter& distributed();
};

// An in-process center: observers are a list on the main thread. A post on the main thread reaches
// them before it returns; a post from another thread reaches them from the main queue.
class LocalNotificationCenter : public NotificationCenter {
public:
    LocalNotificationCenter();
    ~LocalNotificationCenter() override;
    LocalNotificationCenter(const LocalNotificationCenter&) = delete;
    LocalNotificationCenter& operator=(const LocalNotificationCenter&) = delete;

    Subscription onMain(const std::string& name, const std::optional<std::string>& object,
                        Handler handler) override;
    void post(const Notification& notification) override;

private:
    struct Entry {
        std::uint64_t id;
        std::string name;
        std::optional<std::string> object;
        std::shared_ptr<Handler> handler;
    };
    void deliver(const Notification& notification);
    void remove(std::uint64_t id);

    std::vector<Entry> entries_;
    std::uint64_t lastID_ = 0;
    // For posts still waiting on the main queue and subscriptions kept longer than the center.
    WeakSelf<LocalNotificationCenter> self_{this};
};

}  // namespace ulv
