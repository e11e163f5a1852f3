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

AXUIElement LiveShadeWindow::element() const {
    std::lock_guard<std::mutex> guard(lock_);
    return element_;
}

std::optional<std::uint32_t> LiveShadeWindow::number() const {
    auto n = AXWindows::number(element());
    if (!n || *n == 0) return std::nullopt;
    return n;
}

std::int32_t LiveShadeWindow::pid() const {
    std::int32_t pid = 0;
    if (AX::getPid(element(), pid) != AXError::success) return 0;
    return pid;
}

bool LiveShadeWindow::isMinimized() const { return AXRead::boolean(element(), AXAttribute::minimized, false); }

std::optional<Point> LiveShadeWindow::position() const { return AXWindows::position(element()); }

std::optional<Size> LiveShadeWindow::size() const { return AXWindows::size(element()); }

bool LiveShadeWindow::isSame(const ShadeWindow& other) const {
    const auto* live = dynamic_cast<const LiveShadeWindow*>(&other);
    return live && live->element() == element();
}

std::optional<AXUIElement> LiveShadeWindow::outOfDock(Point to, std::optional<std::uint32_t> number) const {
    if (!isMinimized()) return element();
    auto restored = Shader::restoreMinimized({Shader::Minimized{element(), number, to, pid()}});
    if (restored.empty() || !restored.front().restored) return std::nullopt;
    std::lock_guard<std::mutex> guard(lock_);
    element_ = restored.front().element;
    return element_;
}

bool LiveShadeWindow::bringBack(Point to, Size size, const std::vector<Rect>& displays) const {
    auto window = outOfDock(to, std::nullopt);
    if (!window) return false;
    return EnhancedUI::whileOff(pid(), std::nullopt, ignore,
                                [&] { return Shader::moveGuarded(*window, to, size, displays); });
}

ShadeWindow::Reading LiveShadeWindow::readPosition() const {
    std::optional<AXObject> value;
    const AXError error = AX::copyAttributeValue(element(), AXAttribute::position, value);
    Reading reading;
    reading.isInvalid = error == AXError::invalidUIElement;
    if (error == AXError::success && value) reading.position = AXRead::point(*value);
    return reading;
}

std::optional<std::string> LiveShadeWindow::title() const { return AXRead::string(element(), AXAttribute::title); }

void LiveShadeWindow::move(Point to) const {
    EnhancedUI::whileOff(pid(), std::nullopt, ignore, [&] { (void)AXWindows::setPosition(to, element()); });
}

bool LiveShadeWindow::moveChecked(Point to, Size size, const std::vector<Rect>& displays) const {
    return EnhancedUI::whileOff(pid(), std::nullopt, ignore,
                                [&] { return Shader::moveGuarded(element(), to, size, displays); });
}

bool LiveShadeWindow::canMove() const { return AXRead::isSettable(element(), AXAttribute::position); }

bool LiveShadeWindow::isFullScreen() const { return AXWindows::isFullScreen(element()); }

void LiveShadeWindow::setPosition(Point to) const { (void)AXWindows::setPosition(to, element()); }

bool LiveShadeWindow::setMinimized(bool minimized) const {
    return AX::setAttributeValue(element(), AXAttribute::minimized, AXObject(minimized)) == AXError::success;
}

void LiveShadeWindow::withEnhancedUIOff(const std::function<void()>& body) const {
    EnhancedUI::whileOff(pid(), std::nullopt, ignore, body);
}

bool LiveShadeWindow::restore(Point to, Size size, const std::vector<Rect>& displays, bool raise, bool unminimize,
                              std::optional<std::uint32_t> number) const {
    std::optional<AXUIElement> window = element();
    if (unminimize) window = outOfDock(to, number);
    if (!window) return false;
    const bool moved = EnhancedUI::whileOff(pid(), std::nullopt, ignore,
                                            [&] { return Shader::moveGuarded(*window, to, size, displays); });
    if (moved && raise) {
        (void)AX::performAction(*window, AXAction::raise);
        (void)AX::setAttributeValue(*window, AXAttribute::main, AXObject(true));
    }
    return moved;
}

ShadeWindow::Look LiveShadeWindow::look() const {
    const auto values = AXRead::values(element(), {std::string(AXAttribute::position), std::string(AXAttribute::size),
                                                   std::string(AXAttribute::fullScreen), std::string(AXAttribute::minimized),
                                                   std::string(AXAttribute::title)});
    Look look;
    if (values.size() != 5) return look;
    if (values[0]) look.position = AXRead::point(*values[0]);
    if (values[1]) look.size = AXRead::size(*values[1]);
    const auto isTrue = [](const std::optional<AXObject>& v) { return v && v->asBoolean() && *v->asBoolean(); };
    look.isFullScreen = isTrue(values[2]);
    look.isMinimized = isTrue(values[3]);
    if (values[4]) {
        if (const std::string* text = values[4]->asText()) look.title = *text;
    }
    return look;
}

void LiveShadeWindow::closeOrMinimize(Shader::AfterUnshading after) const { Shader::closeOrMinimize(after, element()); }

bool LiveShadeWindow::isStandardWindow() const { return AXRead::string(element(), AXAttribute::subrole) == AXSubrole::standardWindow; }

void LiveShadeWindow::raise() const {
    (void)AX::performAction(element(), AXAction::raise);
    (void)AX::setAttributeValue(element(), AXAttribute::main, AXObject(true));
}

}  // namespace ulv
