// Accessibility over X11: applications and their top-level client windows as elements, read from
// the window-manager properties and acted on through the window manager.
#pragma once

#include "Platform/Desktop/AXTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::AX {

AXUIElement createApplication(std::int32_t pid);
AXUIElement createSystemWide();

AXError copyAttributeValue(const AXUIElement& element, std::string_view attribute, std::optional<AXObject>& value);

// One answer per name in order, an error standing as an AXValue of type error, all in one pass.
AXError copyMultipleAttributeValues(const AXUIElement& element, const std::vector<std::string>& attributes,
                                    std::optional<AXObject>& values);

// The element of the application at a point (root coordinates), as far as X11 tells: the frontmost
// of its windows whose frame holds the point, or, on the right end of that frame's title bar where
// window managers put their buttons, the window's close button. Other programs' elements inside
// their windows are not knowable. noValue when none of its windows is there.
AXError copyElementAtPosition(const AXUIElement& application, float x, float y, std::optional<AXUIElement>& element);

// How much of a title bar's right end counts as the window manager's buttons, in title-bar heights:
// minimize, maximize and close.
inline constexpr double frameButtonsWidth = 3;

// Whether a point lies on a frame's buttons: in its title bar (the decoration's top extent), within
// `frameButtonsWidth` title-bar heights of its right edge.
bool isOnFrameButtons(ScreenPoint point, const ScreenRect& frame, double titleBarHeight);

AXError setAttributeValue(const AXUIElement& element, std::string_view attribute, const AXObject& value);
AXError isAttributeSettable(const AXUIElement& element, std::string_view attribute, bool& settable);
AXError performAction(const AXUIElement& element, std::string_view action);

AXError getPid(const AXUIElement& element, std::int32_t& pid);
// The client window's id behind a window element.
AXError getWindow(const AXUIElement& element, std::uint32_t& number);

// On the system-wide element this sets the process-wide time-out; 0 restores the default.
AXError setMessagingTimeout(AXUIElement& element, float seconds);

}  // namespace ulv::AX
