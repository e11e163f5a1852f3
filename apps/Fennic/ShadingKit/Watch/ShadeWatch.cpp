// The watch's live observers and its words.
#include "ShadingKit/Watch/ShadeWatch.h"

#include <cstdio>

namespace ulv::ShadeWatching {

Observe liveObserve() {
    return [](std::int32_t pid, std::function<void(const AXUIElement&, std::string_view)> callback)
               -> std::shared_ptr<AppObserver> {
        std::shared_ptr<AXObserver> observer = AXObserver::create(pid, std::move(callback));
        if (!observer) return nullptr;
        return std::make_shared<AppObserver>(AppObserver{
            .add = [observer](const AXUIElement& e, std::string_view name) { observer->addNotification(e, name); },
            .remove = [observer](const AXUIElement& e, std::string_view name) { observer->removeNotification(e, name); },
            .holds = observer,
        });
    };
}

std::string cameBackLine(const std::string& appName, Point at, double seconds, Point from) {
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " came back into view at (%.0f, %.0f), %.1f s after shading (it was shaded from (%.0f, %.0f)); dropping its strip",
                  at.x, at.y, seconds, from.x, from.y);
    return "window of " + appName + numbers;
}

}  // namespace ulv::ShadeWatching
