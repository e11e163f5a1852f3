// Claims on the live window finder, and the withdrawal actions of each holder.
#include "WindowSharedKit/Target/GestureTarget.h"

#include "Platform/MainLoop/MainThread.h"
#include "WindowSharedKit/Finder/WindowFinder.h"

namespace ulv {

void GestureTarget::whenWithdrawn(const std::string& holder, std::function<void()> action) {
    withdrawn_[holder] = std::move(action);
}

std::optional<TargetWindow> GestureTarget::claim(const std::string& holder, Point at) {
    MainThread::assertOn();
    return claims.claim(holder, [&] { return WindowFinder::window(at, ownMovable); });
}

void GestureTarget::release(const std::string& holder) {
    if (!claims.window) return;
    claims.release(holder);
}

void GestureTarget::withdraw(std::uint32_t windowNumber) {
    MainThread::assertOn();
    const auto lost = claims.withdraw([&](const TargetWindow& w) { return w.number == windowNumber; });
    for (const std::string& holder : lost) {
        auto it = withdrawn_.find(holder);
        if (it == withdrawn_.end() || !it->second) continue;
        auto action = it->second;
        action();
    }
}

}  // namespace ulv
