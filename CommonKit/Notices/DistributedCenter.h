// The suite's distributed notification center over the session bus, with main-thread observers.
#pragma once

#include "CommonKit/Notices/NotificationCenter.h"

#include <map>
#include <memory>

namespace ulv {

namespace Notices {
class Observer;
}

class DistributedCenter : public NotificationCenter {
public:
    DistributedCenter();
    ~DistributedCenter() override;
    DistributedCenter(const DistributedCenter&) = delete;
    DistributedCenter& operator=(const DistributedCenter&) = delete;

    // Empty when there is no session bus or the bus refused to deliver the name.
    Subscription onMain(const std::string& name, const std::optional<std::string>& object,
                        Handler handler) override;
    // Sent at once; lost silently when there is no session bus.
    void post(const Notification& notification) override;

private:
    void remove(std::uint64_t id);

    std::map<std::uint64_t, std::unique_ptr<Notices::Observer>> observers_;
    std::uint64_t lastID_ = 0;
    WeakSelf<DistributedCenter> self_{this};
};

}  // namespace ulv
