// The local center's observer list, and the two centers every program shares.
#include "CommonKit/Notices/NotificationCenter.h"

#include "CommonKit/Notices/DistributedCenter.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Runtime/ProcessWide.h"

#include <algorithm>

namespace ulv {

namespace {

std::optional<std::string> filterOf(const std::optional<std::string>& object) {
    if (object && !object->empty()) return object;
    return std::nullopt;
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    // Observers may be removed from static destructors after main returns.
    static ProcessWide<LocalNotificationCenter> center;
    return *center;
}

NotificationCenter& NotificationCenter::distributed() {
    static ProcessWide<DistributedCenter> center;
    return *center;
}

LocalNotificationCenter::LocalNotificationCenter() = default;

LocalNotificationCenter::~LocalNotificationCenter() = default;

Subscription LocalNotificationCenter::onMain(const std::string& name, const std::optional<std::string>& object,
                                             Handler handler) {
    MainThread::assertOn();
    entries_.push_back({++lastID_, name, filterOf(object), std::make_shared<Handler>(std::move(handler))});
    return Subscription([self = self_.weak(), id = lastID_] {
        if (auto* center = self.lock()) center->remove(id);
    });
}

void LocalNotificationCenter::remove(std::uint64_t id) {
    MainThread::assertOn();
    std::erase_if(entries_, [&](const Entry& entry) { return entry.id == id; });
}

void LocalNotificationCenter::post(const Notification& notification) {
    if (MainThread::isMain()) {
        deliver(notification);
        return;
    }
    MainQueue::post([self = self_.weak(), notification] {
        if (auto* center = self.lock()) center->deliver(notification);
    });
}

void LocalNotificationCenter::deliver(const Notification& posted) {
    Notification notification = posted;
    notification.object = filterOf(posted.object);
    // Handlers may add or remove observers: go by the ids observing now, and skip one removed meanwhile.
    std::vector<std::uint64_t> ids;
    for (const auto& entry : entries_)
        if (entry.name == notification.name && (!entry.object || entry.object == notification.object))
            ids.push_back(entry.id);
    for (auto id : ids) {
        auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
        if (found == entries_.end()) continue;
        auto handler = found->handler;  // kept alive while it runs, even if it removes itself
        if (*handler) (*handler)(notification);
    }
}

}  // namespace ulv
