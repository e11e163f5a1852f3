// Switching an application's enhanced interface off around a piece of work and back on after it.
#include "CommonKit/Desktop/EnhancedUI.h"

#include "CommonKit/Desktop/AXRead.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/Accessibility.h"

#include <unistd.h>

namespace ulv::EnhancedUI {

namespace {
constexpr const char* attribute = AXAttribute::enhancedUserInterface;
}

bool isOn(std::int32_t pid) {
    if (pid == ::getpid()) return false;
    return AXRead::boolean(AX::createApplication(pid), attribute, false);
}

void set(bool on, std::int32_t pid) {
    if (pid == ::getpid()) return;
    (void)AX::setAttributeValue(AX::createApplication(pid), attribute, AXObject(on));
}

bool detail::switchedOffAround(std::int32_t pid, std::optional<float> patience, const std::function<void(Said)>& said,
                               const std::function<void()>& body) {
    if (pid == ::getpid()) {
        body();
        return false;
    }
    AXUIElement app = AX::createApplication(pid);
    if (patience) AX::setMessagingTimeout(app, *patience);
    if (!AXRead::boolean(app, attribute, false)) {
        body();
        return false;
    }
    (void)AX::setAttributeValue(app, attribute, AXObject(false));
    said(AXRead::boolean(app, attribute, false) ? Said::couldNotSwitchOff : Said::switchedOff);
    body();
    (void)AX::setAttributeValue(app, attribute, AXObject(true));
    if (!AXRead::boolean(app, attribute, false)) (void)AX::setAttributeValue(app, attribute, AXObject(true));
    said(AXRead::boolean(app, attribute, false) ? Said::onAgain : Said::leftOff);
    return true;
}

}  // namespace ulv::EnhancedUI
