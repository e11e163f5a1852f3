// Each observer of the distributed center is one bus observer of its own name and object.
#include "CommonKit/Notices/DistributedCenter.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"

namespace ulv {

DistributedCenter::DistributedCenter() = default;

DistributedCenter::~DistributedCenter() = default;

Subscription DistributedCenter::onMain(const std::string& name, const std::optional<std::string>& object,
                                       Handler handler) {
    MainThread::assertOn();
    auto observer = std::make_unique<Notices::Observer>();
    bool observing = observer->observeWithSender(
        name, object,
        [handler = std::move(handler)](const std::string& name, const std::optional<std::string>& object,
                                       const std::optional<Plist>& userInfo, const std::string& sender) {
            if (handler) handler(Notification{name, object, userInfo, sender});
        });
    if (!observing) return Subscription();
    observers_[++lastID_] = std::move(observer);
    return Subscription([self = self_.weak(), id = lastID_] {
        if (auto* center = self.lock()) center->remove(id);
    });
}

void DistributedCenter::remove(std::uint64_t id) {
    MainThread::assertOn();
    auto found = observers_.find(id);
    if (found == observers_.end()) return;
    // Stopping first lets an observer remove itself from inside its own handler.
    found->second->stop();
    observers_.erase(found);
}

void DistributedCenter::post(const Notification& notification) {
    Notices::post(notification.name, notification.object, notification.userInfo);
}

}  // namespace ulv
