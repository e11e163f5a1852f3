// Typed reading of accessibility attributes of any element; every failure reads as no value.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/Desktop/AXTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::AXRead {

// The attribute's raw value; none on any error.
std::optional<AXObject> value(const AXUIElement& element, std::string_view attribute);

// One optional value per name, in the order of the names, read in one pass; an attribute that
// fails reads as none without stopping the others.
std::vector<std::optional<AXObject>> values(const AXUIElement& element, const std::vector<std::string>& attributes);

std::optional<std::string> string(const AXUIElement& element, std::string_view attribute);

// The attribute as a Boolean; the fallback when missing, failing or not a Boolean.
bool boolean(const AXUIElement& element, std::string_view attribute, bool fallback);

std::optional<AXUIElement> element(const AXUIElement& element, std::string_view attribute);

// "AXChildren" as elements; empty when missing, failing or not a list of elements.
std::vector<AXUIElement> children(const AXUIElement& element);

bool isSettable(const AXUIElement& element, std::string_view attribute);

// A value already read, as a list of elements (none unless every entry is one) / an element / a
// sane point / a sane size, else none.
std::optional<std::vector<AXUIElement>> elements(const AXObject& value);
std::optional<AXUIElement> element(const AXObject& value);
std::optional<Point> point(const AXObject& value);
std::optional<Size> size(const AXObject& value);

}  // namespace ulv::AXRead
