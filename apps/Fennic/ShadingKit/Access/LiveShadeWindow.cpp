// Another app's window over accessibility, with moves made while its enhanced interface is off.
#include "ShadingKit/Access/LiveShadeWindow.h"

#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/EnhancedUI.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/Accessibility.h"

namespace ulv {

namespace {

void ignore(EnhancedUI::Said) {}

}  // namespace

std::optional<std::uint32_t> LiveShadeWindow::number() const {
    auto n = AXWindows::number(element_);
    if (!n || *n == 0) return std::nullopt;
    return n;
}

std::int32_t LiveShadeWindow::pid() const {
    std::int32_t pid = 0;
    if (AX::getPid(element_, pid) != AXError::success) return 0;
    return pid;
}

bool LiveShadeWindow::isMinimized() const { return AXRead::boolean(element_, AXAttribute::minimized, false); }

std::optional<Point> LiveShadeWindow::position() const { return AXWindows::position(element_); }

std::optional<Size> LiveShadeWindow::size() const { return AXWindows::size(element_); }

bool LiveShadeWindow::isSame(const ShadeWindow& other) const {
    const auto* live = dynamic_cast<const LiveShadeWindow*>(&other);
    return live && live->element_ == element_;
}

std::optional<AXUIElement> LiveShadeWindow::outOfDock(Point to, std::optional<std::uint32_t> number) const {
    if (!isMinimized()) return element_;
    auto restored = Shader::restoreMinimized({Shader::Minimized{element_, number, to, pid()}});
    if (restored.empty() || !restored.front().restored) return std::nullopt;
    return restored.front().element;
}

bool LiveShadeWindow::bringBack(Point to, Size size, const std::vector<Rect>& displays) const {
    auto element = outOfDock(to, std::nullopt);
    if (!element) return false;
    return EnhancedUI::whileOff(pid(), std::nullopt, ignore,
                                [&] { return Shader::moveGuarded(*element, to, size, displays); });
}

ShadeWindow::Reading LiveShadeWindow::readPosition() const {
    std::optional<AXObject> value;
    const AXError error = AX::copyAttributeValue(element_, AXAttribute::position, value);
    Reading reading;
    reading.isInvalid = error == AXError::invalidUIElement;
    if (error == AXError::success && value) reading.position = AXRead::point(*value);
    return reading;
}

std::optional<std::string> LiveShadeWindow::title() const { return AXRead::string(element_, AXAttribute::title); }

void LiveShadeWindow::move(Point to) const {
    EnhancedUI::whileOff(pid(), std::nullopt, ignore, [&] { (void)AXWindows::setPosition(to, element_); });
}

bool LiveShadeWindow::moveChecked(Point to, Size size, const std::vector<Rect>& displays) const {
    return EnhancedUI::whileOff(pid(), std::nullopt, ignore,
                                [&] { return Shader::moveGuarded(element_, to, size, displays); });
}

bool LiveShadeWindow::canMove() const { return AXRead::isSettable(element_, AXAttribute::position); }

bool LiveShadeWindow::isFullScreen() const { return AXWindows::isFullScreen(element_); }

void LiveShadeWindow::setPosition(Point to) const { (void)AXWindows::setPosition(to, element_); }

bool LiveShadeWindow::setMinimized(bool minimized) const {
    return AX::setAttributeValue(element_, AXAttribute::minimized, AXObject(minimized)) == AXError::success;
}

void LiveShadeWindow::withEnhancedUIOff(const std::function<void()>& body) const {
    EnhancedUI::whileOff(pid(), std::nullopt, ignore, body);
}

bool LiveShadeWindow::restore(Point to, Size size, const std::vector<Rect>& displays, bool raise, bool unminimize,
                              std::optional<std::uint32_t> number) const {
    std::optional<AXUIElement> element = element_;
    if (unminimize) element = outOfDock(to, number);
    if (!element) return false;
    const bool moved = EnhancedUI::whileOff(pid(), std::nullopt, ignore,
                                            [&] { return Shader::moveGuarded(*element, to, size, displays); });
    if (moved && raise) {
        (void)AX::performAction(*element, AXAction::raise);
        (void)AX::setAttributeValue(*element, AXAttribute::main, AXObject(true));
    }
    return moved;
}

void LiveShadeWindow::closeOrMinimize(Shader::AfterUnshading after) const { Shader::closeOrMinimize(after, element_); }

bool LiveShadeWindow::isStandardWindow() const {
    return AXRead::string(element_, AXAttribute::subrole) == AXSubrole::standardWindow;
}

void LiveShadeWindow::raise() const {
    (void)AX::performAction(element_, AXAction::raise);
    (void)AX::setAttributeValue(element_, AXAttribute::main, AXObject(true));
}

}  // namespace ulv
