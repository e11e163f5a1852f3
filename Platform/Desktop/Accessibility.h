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

AXError setAttributeValue(const AXUIElement& element, std::string_view attribute, const AXObject& value);
AXError isAttributeSettable(const AXUIElement& element, std::string_view attribute, bool& settable);
AXError performAction(const AXUIElement& element, std::string_view action);

AXError getPid(const AXUIElement& element, std::int32_t& pid);
// The client window's id behind a window element.
AXError getWindow(const AXUIElement& element, std::uint32_t& number);

// On the system-wide element this sets the process-wide time-out; 0 restores the default.
AXError setMessagingTimeout(AXUIElement& element, float seconds);

}  // namespace ulv::AX
