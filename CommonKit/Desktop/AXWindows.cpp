// Finding and acting on other applications' windows through accessibility.
#include "CommonKit/Desktop/AXWindows.h"

#include "CommonKit/Desktop/AXRead.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/Accessibility.h"

#include <cmath>
#include <map>
#include <set>
#include <unistd.h>

namespace ulv::AXWindows {

namespace {

using Table = std::unordered_map<std::uint32_t, AXUIElement>;

// The application's windows whose numbers are wanted; a later window with the same number
// replaces an earlier one.
Table numberedWindows(std::int32_t pid, const std::set<std::uint32_t>& wanted, std::optional<float> timeout) {
    Table found;
    for (AXUIElement w : windows(pid, timeout).value_or(std::vector<AXUIElement>{})) {
        std::uint32_t n = 0;
        if (AX::getWindow(w, n) != AXError::success || !wanted.contains(n)) continue;
        if (timeout) AX::setMessagingTimeout(w, *timeout);
        found.insert_or_assign(n, w);
    }
    return found;
}

// A value that the window manager can be asked for: finite and within the sane range.
bool makeable(double a, double b) {
    return std::isfinite(a) && std::isfinite(b) && std::abs(a) <= 1'000'000 && std::abs(b) <= 1'000'000;
}

}  // namespace

std::optional<std::vector<AXUIElement>> windows(std::int32_t of, std::optional<float> timeout) {
    if (of == ::getpid()) return std::nullopt;
    AXUIElement app = AX::createApplication(of);
    if (timeout) AX::setMessagingTimeout(app, *timeout);
    std::optional<AXObject> value;
    if (AX::copyAttributeValue(app, AXAttribute::windows, value) != AXError::success || !value) return std::nullopt;
    return AXRead::elements(*value);
}

std::optional<AXUIElement> element(std::uint32_t numbered, std::int32_t pid, std::optional<float> timeout) {
    Table found = numberedWindows(pid, std::set<std::uint32_t>{numbered}, timeout);
    auto it = found.find(numbered);
    if (it == found.end()) return std::nullopt;
    return it->second;
}

Table elements(const std::vector<ListedWindow>& listed, std::optional<float> timeout) {
    std::map<std::int32_t, std::set<std::uint32_t>> byProcess;
    for (const ListedWindow& w : listed) byProcess[w.pid].insert(w.number);
    Table all;
    for (const auto& [pid, numbers] : byProcess) all.merge(numberedWindows(pid, numbers, timeout));
    return all;
}

std::optional<std::uint32_t> number(const AXUIElement& of) {
    std::uint32_t n = 0;
    if (AX::getWindow(of, n) != AXError::success) return std::nullopt;
    return n;
}

std::optional<Point> position(const AXUIElement& of) {
    auto v = AXRead::value(of, AXAttribute::position);
    if (!v) return std::nullopt;
    return AXRead::point(*v);
}

std::optional<Size> size(const AXUIElement& of) {
    auto v = AXRead::value(of, AXAttribute::size);
    if (!v) return std::nullopt;
    return AXRead::size(*v);
}

bool setPosition(Point position, const AXUIElement& of) {
    if (!makeable(position.x, position.y)) return false;
    return AX::setAttributeValue(of, AXAttribute::position, AXValue::point(ScreenPoint{position.x, position.y})) ==
           AXError::success;
}

bool setSize(Size size, const AXUIElement& of) {
    if (!makeable(size.width, size.height)) return false;
    return AX::setAttributeValue(of, AXAttribute::size, AXValue::size(ScreenSize{size.width, size.height})) ==
           AXError::success;
}

bool setPositionAtOnce(Point position, const AXUIElement& of) {
    std::int32_t pid = 0;
    if (AX::getPid(of, pid) != AXError::success || pid == ::getpid()) return setPosition(position, of);
    AXUIElement app = AX::createApplication(pid);
    AX::setMessagingTimeout(app, 0.25f);
    const char* const enhanced = AXAttribute::enhancedUserInterface;
    if (!AXRead::boolean(app, enhanced, false)) return setPosition(position, of);

    AX::setAttributeValue(app, enhanced, AXObject(false));
    (void)AXRead::value(app, enhanced);  // the read lets the switch take before the move
    const bool moved = setPosition(position, of);
    AX::setAttributeValue(app, enhanced, AXObject(true));
    if (!AXRead::boolean(app, enhanced, false)) AX::setAttributeValue(app, enhanced, AXObject(true));
    (void)AXRead::value(app, enhanced);
    return moved;
}

void raise(const AXUIElement& window) { (void)AX::performAction(window, AXAction::raise); }

bool isFullScreen(const AXUIElement& window) { return AXRead::boolean(window, fullScreenAttribute, false); }

}  // namespace ulv::AXWindows
