// Making overlay panels and keeping their window numbers under one lock.
#include "WindowSharedKit/Overlay/Overlay.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/Runtime/ProcessWide.h"

#include <QWidget>

#include <cmath>
#include <mutex>
#include <set>

namespace ulv::Overlay {

namespace {

// Only grows: an overlay's number never leaves, so a window reusing it later is passed over too,
// which costs less than taking a closed overlay for a window.
struct Registry {
    std::mutex lock;
    std::set<std::int64_t> numbers;
};

Registry& registry() {
    static ProcessWide<Registry> one;
    return *one;
}

}  // namespace

QWidget* panel(Size size, int /*level*/) {
    MainThread::assertOn();
    auto* w = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                       Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                                       Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint);
    w->setAttribute(Qt::WA_TranslucentBackground);
    w->setAttribute(Qt::WA_NoSystemBackground);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    w->resize(std::max(1, static_cast<int>(std::lround(size.width))), std::max(1, static_cast<int>(std::lround(size.height))));
    // The native window exists from here on, so its number is known before anyone sees it.
    const auto number = static_cast<std::int64_t>(w->winId());
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.numbers.insert(number);
    return w;
}

bool isOverlay(std::int64_t windowNumber) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.numbers.contains(windowNumber);
}

}  // namespace ulv::Overlay
