// This app's own windows: the toolkit for what only it knows, the window manager for where the
// window is and whether it is minimized, every step on the main thread.
#include "ShadingKit/Access/OwnShadeWindow.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/Accessibility.h"

#include <QApplication>

#include <unistd.h>

namespace ulv {

namespace {

// Has a title bar and stands at the ordinary level, where the window manager decorates it.
bool isOrdinaryTitled(const QWidget& w) {
    const Qt::WindowFlags flags = w.windowFlags();
    const Qt::WindowType type = w.windowType();
    if (type != Qt::Window && type != Qt::Dialog) return false;
    if (flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) return false;
    return !(flags & (Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint));
}

bool isStrip(const QWidget& w) {
    return w.windowRole() == QString::fromUtf8(Suite::stripWindowIdentifier.data(),
                                               static_cast<qsizetype>(Suite::stripWindowIdentifier.size()));
}

}  // namespace

OwnShadeWindow::OwnShadeWindow(QWidget* window) : window_(window), identity_(window), pid_(::getpid()) {
    MainThread::assertOn();
    if (window && window->internalWinId() >= 1) number_ = static_cast<std::uint32_t>(window->internalWinId());
}

std::optional<OwnShadeWindow> OwnShadeWindow::find(std::uint32_t number) {
    MainThread::assertOn();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->internalWinId() != number) continue;
        if (isStrip(*w) || !w->isVisible() || !isOrdinaryTitled(*w)) continue;
        return OwnShadeWindow(w);
    }
    return std::nullopt;
}

std::optional<AXUIElement> OwnShadeWindow::element() const {
    if (!window_ || !number_) return std::nullopt;
    return AXUIElement::window(pid_, *number_);
}

bool OwnShadeWindow::isMinimized() const {
    return onMain<bool>(false, [this] {
        auto e = element();
        return e && AXRead::boolean(*e, AXAttribute::minimized, false);
    });
}

std::optional<Point> OwnShadeWindow::position() const {
    return onMain<std::optional<Point>>(std::nullopt, [this]() -> std::optional<Point> {
        auto e = element();
        if (!e) return std::nullopt;
        return AXWindows::position(*e);
    });
}

std::optional<Size> OwnShadeWindow::size() const {
    return onMain<std::optional<Size>>(std::nullopt, [this]() -> std::optional<Size> {
        auto e = element();
        if (!e) return std::nullopt;
        return AXWindows::size(*e);
    });
}

bool OwnShadeWindow::isSame(const ShadeWindow& other) const {
    const auto* own = dynamic_cast<const OwnShadeWindow*>(&other);
    return own && own->identity_ == identity_;
}

bool OwnShadeWindow::guardedMove(Point to, const std::vector<Rect>& displays, bool unminimize, bool raise) const {
    MainThread::assertOn();
    auto e = element();
    if (!e) return false;
    if (unminimize && AXRead::boolean(*e, AXAttribute::minimized, false))
        (void)AX::setAttributeValue(*e, AXAttribute::minimized, AXObject(false));
    const QRect frame = window_->frameGeometry();
    const Size own{static_cast<double>(frame.width()), static_cast<double>(frame.height())};
    const bool moved = Shader::moveGuarded(*e, to, own, displays);
    if (moved && raise) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
    return moved;
}

bool OwnShadeWindow::bringBack(Point to, Size, const std::vector<Rect>& displays) const {
    return onMain<bool>(false, [=, this] { return guardedMove(to, displays, true, false); });
}

ShadeWindow::Reading OwnShadeWindow::readPosition() const {
    return onMain<Reading>(Reading{std::nullopt, false}, [this] {
        auto e = element();
        if (!e || !(window_->isVisible() || window_->isMinimized())) return Reading{std::nullopt, true};
        return Reading{AXWindows::position(*e), false};
    });
}

std::optional<std::string> OwnShadeWindow::title() const {
    return onMain<std::optional<std::string>>(std::nullopt, [this]() -> std::optional<std::string> {
        if (!window_) return std::nullopt;
        return window_->windowTitle().toStdString();
    });
}

void OwnShadeWindow::move(Point to) const {
    onMain<bool>(false, [=, this] {
        auto e = element();
        return e && AXWindows::setPosition(to, *e);
    });
}

bool OwnShadeWindow::moveChecked(Point to, Size, const std::vector<Rect>& displays) const {
    return onMain<bool>(false, [=, this] { return guardedMove(to, displays, false, false); });
}

bool OwnShadeWindow::isFullScreen() const {
    return onMain<bool>(false, [this] { return window_ && window_->isFullScreen(); });
}

void OwnShadeWindow::setPosition(Point to) const { move(to); }

bool OwnShadeWindow::setMinimized(bool minimized) const {
    return onMain<bool>(false, [=, this] {
        auto e = element();
        return e && AX::setAttributeValue(*e, AXAttribute::minimized, AXObject(minimized)) == AXError::success;
    });
}

bool OwnShadeWindow::restore(Point to, Size, const std::vector<Rect>& displays, bool raise, bool unminimize,
                             std::optional<std::uint32_t>) const {
    return onMain<bool>(false, [=, this] { return guardedMove(to, displays, unminimize, raise); });
}

void OwnShadeWindow::closeOrMinimize(Shader::AfterUnshading after) const {
    onMain<bool>(false, [=, this] {
        if (!window_) return false;
        if (after == Shader::AfterUnshading::close) return window_->close();
        auto e = element();
        return e && AX::setAttributeValue(*e, AXAttribute::minimized, AXObject(true)) == AXError::success;
    });
}

void OwnShadeWindow::raise() const {
    onMain<bool>(false, [this] {
        if (!window_) return false;
        window_->show();
        window_->raise();
        window_->activateWindow();
        return true;
    });
}

}  // namespace ulv
