// The Accessibility questions under a click; every element asked but the system-wide one (whose
// time-out would be every request's) gets the short time-out first, so that an app that does not
// answer holds the click up a quarter of a second per question at most.
#include "ShadingKit/Click/UnderClick.h"

#include "ShadingKit/Boards/BoardsApp.h"

#include "ShadingCore/Click/TitleBar.h"
#include "ShadingCore/Record/Recovery.h"

#include "CommonKit/Desktop/AXRead.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Desktop/WindowServer.h"
#include "Platform/Processes/Processes.h"

namespace ulv::UnderClick {

namespace {

AXUIElement patient(AXUIElement element) {
    AX::setMessagingTimeout(element, patience);
    return element;
}

}  // namespace

const std::unordered_set<std::string>& controlRoles() {
    static const std::unordered_set<std::string> roles{
        "AXButton",   "AXTextField",    "AXTextArea",   "AXPopUpButton",        "AXMenuButton",
        "AXCheckBox", "AXRadioButton",  "AXSlider",     "AXComboBox",           "AXTabGroup",
        "AXIncrementor", "AXDisclosureTriangle", "AXSegmentedControl", "AXSearchField", "AXLink",
    };
    return roles;
}

std::optional<Suite::RollingWindow> rollingWindow(std::int32_t pid) {
    if (BoardsApp::isTakenForTests(pid)) return Suite::board();
    const auto app = Processes::runningApp(pid);
    if (!app || !app->bundleIdentifier) return std::nullopt;
    for (const Suite::RollingWindow& rolling : Suite::rollingWindows())
        if (rolling.bundleID == *app->bundleIdentifier) return rolling;
    return std::nullopt;
}

RollButtonAsk liveRollButton() {
    return [](Point, std::int32_t, const Suite::RollingWindow&, bool) -> std::optional<AXUIElement> {
        return std::nullopt;
    };
}

Tree<AXUIElement> liveTree() {
    return Tree<AXUIElement>{
        .identifier = [](const AXUIElement& e) { return AXRead::string(e, AXAttribute::identifier); },
        .children =
            [](const AXUIElement& e) {
                std::vector<AXUIElement> children = AXRead::children(e);
                for (AXUIElement& child : children) child = patient(child);
                return children;
            },
    };
}

bool pressFocusedRollButton(const std::function<bool(std::int32_t pid)>& allows) {
    // The system-wide element keeps its wait: a time-out given to it would be every request's.
    const auto focused = AXRead::element(AX::createSystemWide(), AXAttribute::focusedUIElement);
    if (!focused) return false;
    std::int32_t pid = 0;
    if (AX::getPid(*focused, pid) != AXError::success || !allows(pid)) return false;
    const auto rolling = rollingWindow(pid);
    if (!rolling) return false;
    const AXUIElement element = patient(*focused);
    const AXUIElement window = patient(AXRead::element(element, AXAttribute::window).value_or(element));
    const auto button = UnderClick::element(rolling->roll, window, liveTree());
    if (!button) return false;
    AX::performAction(*button, AXAction::press);
    return true;
}

std::optional<AXUIElement> titleBarWindow(const ListedWindow& of, Point at, ClickPlace place) {
    const double top = of.bounds.minY();
    if (!takes(place, at.y, top, TitleBar::band(WindowServer::frameTop(of.number)))) return std::nullopt;

    std::optional<AXUIElement> hit;
    if (AX::copyElementAtPosition(patient(AX::createApplication(of.pid)), static_cast<float>(at.x),
                                  static_cast<float>(at.y), hit) != AXError::success ||
        !hit)
        return std::nullopt;
    const AXUIElement under = patient(*hit);

    const auto facts = AXRead::values(under, {AXAttribute::role, AXAttribute::size, AXAttribute::window});
    const std::optional<std::string> role = facts[0] && facts[0]->asText() ? std::optional(*facts[0]->asText())
                                                                            : std::nullopt;
    std::optional<AXUIElement> window;
    if (role) {
        const std::optional<Size> size = facts[1] ? AXRead::size(*facts[1]) : std::nullopt;
        if (leavesControlsAlone(place) && controlRoles().contains(*role) &&
            TitleBar::isControl(size ? std::optional(size->height) : std::nullopt))
            return std::nullopt;
        if (*role == AXRole::window) window = under;
    }
    if (!window) {
        window = facts[2] ? AXRead::element(*facts[2]) : std::nullopt;
        if (!window) return std::nullopt;
        window = patient(*window);
    }

    const auto looks = AXRead::values(
        *window, {AXAttribute::subrole, AXAttribute::fullScreen, AXAttribute::position, AXAttribute::size});
    const std::string* subrole = looks[0] ? looks[0]->asText() : nullptr;
    const bool* fullScreen = looks[1] ? looks[1]->asBoolean() : nullptr;
    const auto position = looks[2] ? AXRead::point(*looks[2]) : std::nullopt;
    const auto size = looks[3] ? AXRead::size(*looks[3]) : std::nullopt;
    if (!subrole || *subrole != AXSubrole::standardWindow) return std::nullopt;
    if (fullScreen && *fullScreen) return std::nullopt;
    if (!position || !size || !Recovery::isSameFrame(of.bounds, *position, *size)) return std::nullopt;
    return window;
}

}  // namespace ulv::UnderClick
