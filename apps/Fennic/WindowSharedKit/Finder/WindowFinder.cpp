// The window rule over the live window list, the overlay registry and each app's own windows.
#include "WindowSharedKit/Finder/WindowFinder.h"

#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Desktop/WindowServer.h"
#include "Platform/MainLoop/MainThread.h"
#include "WindowSharedKit/Finder/WindowAtPoint.h"
#include "WindowSharedKit/Overlay/Overlay.h"
#include "WindowSharedKit/Scope/TestScope.h"

#include <algorithm>
#include <map>
#include <unistd.h>

namespace ulv::WindowFinder {

std::vector<ListedWindow> listed() {
    std::vector<ListedWindow> windows = WindowList::onScreen(false);
    std::erase_if(windows, [](const ListedWindow& w) { return !(w.alpha > 0); });
    if (TestHook::isTestBuild()) {
        const std::int32_t own = ::getpid();
        std::map<std::int32_t, bool> allowed;
        std::erase_if(windows, [&](const ListedWindow& w) {
            if (w.pid == own) return false;
            auto [it, fresh] = allowed.try_emplace(w.pid, false);
            if (fresh) it->second = TestScope::allows(w.pid);
            return !it->second;
        });
    }
    return windows;
}

std::optional<std::uint32_t> hitAt(Point point) {
    auto number = WindowServer::windowAt(point.x, point.y);
    if (!number || *number < 1) return std::nullopt;
    return number;
}

std::optional<ListedWindow> frontmostListed(Point at) {
    const auto windows = listed();
    if (auto hit = hitAt(at)) {
        auto it = std::find_if(windows.begin(), windows.end(), [&](const ListedWindow& w) { return w.number == *hit; });
        if (it == windows.end() || !WindowAtPoint::movableLayers.contains(it->layer)) return std::nullopt;
        return *it;
    }
    auto it = std::find_if(windows.begin(), windows.end(), [&](const ListedWindow& w) {
        return WindowAtPoint::movableLayers.contains(w.layer) && w.bounds.contains(at);
    });
    if (it == windows.end()) return std::nullopt;
    return *it;
}

std::optional<Rect> bounds(std::uint32_t of) {
    auto w = WindowList::window(of);
    if (!w) return std::nullopt;
    return w->bounds;
}

std::optional<TargetWindow> window(std::uint32_t numbered, std::int32_t pid) {
    MainThread::assertOn();
    if (pid == ::getpid()) return std::nullopt;
    auto windows = AXWindows::windows(pid);
    if (!windows) return std::nullopt;
    for (const AXUIElement& w : *windows)
        if (AXWindows::number(w) == numbered) return TargetWindow{w, pid, numbered, nullptr};
    return std::nullopt;
}

std::optional<TargetWindow> window(Point at, const std::function<QWidget*(std::uint32_t)>& ownMovable) {
    MainThread::assertOn();
    const std::int32_t own = ::getpid();
    // Each application's windows are read once in a search; the element found is kept.
    std::map<std::int32_t, std::optional<std::vector<AXUIElement>>> windowsOf;
    std::optional<AXUIElement> element;
    const auto ask = [&](const ListedWindow& w) {
        auto [it, fresh] = windowsOf.try_emplace(w.pid);
        if (fresh) it->second = AXWindows::windows(w.pid);
        if (!it->second) return WindowAtPoint::Answer::noAnswer;
        for (const AXUIElement& e : *it->second) {
            if (AXWindows::number(e) == w.number) {
                element = e;
                return WindowAtPoint::Answer::isWindow;
            }
        }
        return WindowAtPoint::Answer::isNotWindow;
    };
    const auto found = WindowAtPoint::find(
        at, listed(), hitAt(at), own, WindowAtPoint::smallest, [](const ListedWindow&) { return false; },
        [&](const ListedWindow& w) { return ownMovable && ownMovable(w.number) != nullptr; },
        [](const ListedWindow& w) { return Overlay::isOverlay(w.number); }, ask);
    switch (found.kind) {
    case WindowAtPoint::Found::Kind::own:
        return TargetWindow{AX::createApplication(own), own, found.listed->number, ownMovable(found.listed->number)};
    case WindowAtPoint::Found::Kind::window:
        return TargetWindow{*element, found.listed->pid, found.listed->number, nullptr};
    case WindowAtPoint::Found::Kind::nothing: break;
    }
    return std::nullopt;
}

}  // namespace ulv::WindowFinder
