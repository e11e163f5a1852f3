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
#include "ShadingCore/Dock/DockWait.h"
#include "ShadingCore/Watch/ShadedWindows.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ulv {

namespace {

// A window is looked up again by its number this patiently, when its element went stale.
constexpr float findAgainPatience = 0.25f;

bool minimized(const AXUIElement& window) { return AXRead::boolean(window, AXAttribute::minimized, false); }

DockWait::Answer answerOf(AXError error) {
    if (error == AXError::invalidUIElement) return DockWait::Answer::stale;
    return error == AXError::success ? DockWait::Answer::yes : DockWait::Answer::failed;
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
    const DockWait::Steps steps{
        // Put at its target while still minimized, so that it comes out already in place.
        .askOut =
            [&](std::size_t i) {
                AXError error = AXError::success;
                EnhancedUI::whileOff(windows[i].pid, std::nullopt, [](EnhancedUI::Said) {}, [&] {
                    (void)AXWindows::setPosition(windows[i].point, result[i].element);
                    error = AX::setAttributeValue(result[i].element, AXAttribute::minimized, AXObject(false));
                });
                return answerOf(error);
            },
        .read =
            [&](std::size_t i) {
                std::optional<AXObject> value;
                const AXError error = AX::copyAttributeValue(result[i].element, AXAttribute::minimized, value);
                if (error != AXError::success) return answerOf(error);
                if (!value || !value->asBoolean()) return DockWait::Answer::failed;
                return *value->asBoolean() ? DockWait::Answer::yes : DockWait::Answer::no;
            },
        .findAgain =
            [&](std::size_t i) {
                if (!windows[i].number) return false;
                auto again = AXWindows::element(*windows[i].number, windows[i].pid, findAgainPatience);
                if (!again) return false;
                result[i].element = *again;
                return true;
            },
        .now = [] { return Uptime::now().seconds; },
        .sleep = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); },
    };
    const std::vector<bool> out = DockWait::bringOut(waiting, steps);
    for (std::size_t k = 0; k < waiting.size(); ++k)
        if (out[k]) result[waiting[k]].restored = true;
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
