// Restoring minimized windows under a bounded poll, moving with a read-back, and the window's
// close and minimize.
#include "ShadingKit/Engine/Shader.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/EnhancedUI.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Runtime/Uptime.h"
#include "ShadingCore/Watch/ShadedWindows.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ulv {

namespace {

constexpr auto pollEvery = std::chrono::milliseconds(50);
constexpr double quietBeforeAskingAgain = 0.5;  // seconds

// A window is looked up again by its number this patiently, when its element went stale.
constexpr float findAgainPatience = 0.25f;

bool minimized(const AXUIElement& window) { return AXRead::boolean(window, AXAttribute::minimized, false); }

std::optional<AXUIElement> foundAgain(const Shader::Minimized& asked) {
    if (!asked.number) return std::nullopt;
    return AXWindows::element(*asked.number, asked.pid, findAgainPatience);
}

// Put at its target while still minimized, so that it comes out already in place, then asked out;
// a stale element is looked up again by its number and asked anew.
void unminimize(Shader::Restored& entry, const Shader::Minimized& asked) {
    const auto askOut = [&] {
        AXError error = AXError::success;
        EnhancedUI::whileOff(asked.pid, std::nullopt, [](EnhancedUI::Said) {}, [&] {
            (void)AXWindows::setPosition(asked.point, entry.element);
            error = AX::setAttributeValue(entry.element, AXAttribute::minimized, AXObject(false));
        });
        return error;
    };
    if (askOut() != AXError::invalidUIElement) return;
    auto again = foundAgain(asked);
    if (!again) return;
    entry.element = *again;
    (void)askOut();
}

// Whether the window is still minimized: a reading that fails counts as still minimized; a stale
// element is looked up again by its number and read again, and one not found again counts as out.
bool stillMinimized(Shader::Restored& entry, const Shader::Minimized& asked) {
    std::optional<AXObject> value;
    AXError error = AX::copyAttributeValue(entry.element, AXAttribute::minimized, value);
    if (error == AXError::invalidUIElement) {
        auto again = foundAgain(asked);
        if (!again) return false;
        entry.element = *again;
        value.reset();
        error = AX::copyAttributeValue(entry.element, AXAttribute::minimized, value);
    }
    if (error != AXError::success || !value || !value->asBoolean()) return true;
    return *value->asBoolean();
}

}  // namespace

std::vector<Shader::Restored> Shader::restoreMinimized(const std::vector<Minimized>& windows) {
    std::vector<Restored> result;
    std::vector<std::size_t> waiting;
    result.reserve(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const bool isIn = minimized(windows[i].element);
        result.push_back(Restored{!isIn, windows[i].element});
        if (isIn) waiting.push_back(i);
    }
    if (waiting.empty()) return result;
    // X11 has no hidden applications to unhide first: minimized windows are all there is.
    for (std::size_t i : waiting) unminimize(result[i], windows[i]);

    const double seconds = std::min(1.5 + 0.3 * static_cast<double>(waiting.size()), 4.0);
    const Uptime started = Uptime::now();
    const Uptime limit = started.adding(seconds);
    const Uptime halfway = started.adding(seconds / 2);
    Uptime lastOut = started;
    bool askedAgain = false;
    for (;;) {
        std::erase_if(waiting, [&](std::size_t i) {
            if (stillMinimized(result[i], windows[i])) return false;
            result[i].restored = true;
            lastOut = Uptime::now();
            return true;
        });
        if (waiting.empty()) break;
        const Uptime now = Uptime::now();
        if (now >= limit) break;
        if (!askedAgain && now >= halfway && now.since(lastOut) >= quietBeforeAskingAgain) {
            askedAgain = true;
            for (std::size_t i : waiting) unminimize(result[i], windows[i]);
        }
        std::this_thread::sleep_for(pollEvery);
    }
    return result;
}

bool Shader::moveGuarded(const AXUIElement& window, Point to, Size size, const std::vector<Rect>& displays) {
    // The write waits for the window manager's configure before it returns, so the read-back is
    // where the window really went.
    if (!AXWindows::setPosition(to, window)) return false;
    auto at = AXWindows::position(window);
    if (!at) return false;
    const Size now = AXWindows::size(window).value_or(size);
    return ShadedWindows::isPutBack(*at, to, now,
                                    [&](const Rect& frame) { return OffScreen::isOutOfSight(frame, displays); });
}

void Shader::closeOrMinimize(AfterUnshading after, const AXUIElement& window) {
    switch (after) {
    case AfterUnshading::minimize:
        (void)AX::setAttributeValue(window, AXAttribute::minimized, AXObject(true));
        return;
    case AfterUnshading::close:
        if (auto button = AXRead::element(window, AXAttribute::closeButton))
            (void)AX::performAction(*button, AXAction::press);
        return;
    }
}

std::vector<AXUIElement> Shader::appWindows(const AXUIElement& application) {
    auto value = AXRead::value(application, AXAttribute::windows);
    if (!value) return {};
    return AXRead::elements(*value).value_or(std::vector<AXUIElement>{});
}

}  // namespace ulv
