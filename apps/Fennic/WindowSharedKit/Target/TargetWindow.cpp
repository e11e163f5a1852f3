// What gestures do to a target window: the toolkit for own windows, accessibility for others.
#include "WindowSharedKit/Target/TargetWindow.h"

#include "CommonKit/Desktop/AXWindows.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/MainLoop/MainThread.h"
#include "WindowSharedKit/Target/SettingsWindows.h"

#include <cmath>

namespace ulv {

namespace {

// Toolkit frames are already in top-left root coordinates, the decoration included.
Rect frameOf(const QWidget& w) {
    const QRect f = w.frameGeometry();
    return Rect(f.x(), f.y(), f.width(), f.height());
}

}  // namespace

bool TargetWindow::isShadedStrip() const {
    if (isOwn()) return true;
    return SettingsWindows::isStrip(pid, element);
}

bool TargetWindow::hasFixedSize() const {
    if (isOwn()) return true;
    return isShadedStrip() || SettingsWindows::isSettings(pid, element);
}

std::optional<Rect> TargetWindow::frame() const {
    if (isOwn()) return frameOf(*own);
    auto p = AXWindows::position(element);
    auto s = AXWindows::size(element);
    if (!p || !s) return std::nullopt;
    return Rect(*p, *s);
}

std::optional<Size> TargetWindow::size() const {
    if (isOwn()) return frameOf(*own).size;
    return AXWindows::size(element);
}

std::optional<Point> TargetWindow::origin() const {
    if (isOwn()) return frameOf(*own).origin;
    return AXWindows::position(element);
}

bool TargetWindow::setOrigin(Point to) const {
    if (isOwn()) {
        MainThread::assertOn();
        own->move(static_cast<int>(std::lround(to.x)), static_cast<int>(std::lround(to.y)));
        return true;
    }
    return AXWindows::setPosition(to, element);
}

bool TargetWindow::setSize(Size to) const {
    if (isOwn()) return false;
    return AXWindows::setSize(to, element);
}

bool TargetWindow::isFullScreen() const {
    if (isOwn()) return false;
    return AXWindows::isFullScreen(element);
}

void TargetWindow::raise() const {
    if (isOwn()) {
        MainThread::assertOn();
        // In front without taking the focus from the app that has it.
        own->show();
        own->raise();
        return;
    }
    AXWindows::raise(element);
    if (isShadedStrip()) return;
    // Making it the main window asks the window manager to activate it, which activates its app.
    (void)AX::setAttributeValue(element, AXAttribute::main, AXObject(true));
}

}  // namespace ulv
