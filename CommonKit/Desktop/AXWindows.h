// The accessibility windows of an application, the window number behind one, and moving, sizing,
// raising and the full-screen test.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/AXTypes.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ulv::AXWindows {

inline constexpr std::string_view fullScreenAttribute = AXAttribute::fullScreen;

// "AXWindows" of the application; none for this process itself, on an error, or when the value is
// not a list of elements. A given time-out (seconds) is set on the application element first.
std::optional<std::vector<AXUIElement>> windows(std::int32_t of, std::optional<float> timeout = std::nullopt);

std::optional<AXUIElement> element(std::uint32_t numbered, std::int32_t pid, std::optional<float> timeout = std::nullopt);

// For each listed window whose accessibility window was found, number → element; one
// "AXWindows" question per process.
std::unordered_map<std::uint32_t, AXUIElement> elements(const std::vector<ListedWindow>& windows,
                                                        std::optional<float> timeout = std::nullopt);

std::optional<std::uint32_t> number(const AXUIElement& of);

// "AXPosition" / "AXSize", top-left coordinates, only when sane.
std::optional<Point> position(const AXUIElement& of);
std::optional<Size> size(const AXUIElement& of);

bool setPosition(Point position, const AXUIElement& of);
bool setSize(Size size, const AXUIElement& of);
// A position write with the owner's enhanced interface switched off around it.
bool setPositionAtOnce(Point position, const AXUIElement& of);

void raise(const AXUIElement& window);
bool isFullScreen(const AXUIElement& window);

}  // namespace ulv::AXWindows
