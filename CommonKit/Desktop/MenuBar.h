// What the menu-bar building blocks offer the program's start: images from the bundle's resources.
#pragma once

#include <QImage>

#include <optional>
#include <string_view>

namespace ulv::MenuBar {

// The main bundle's Contents/Resources/<named>.svg rendered into an image; none when the bundle
// has no such resource or the file yields no image. Main thread only.
std::optional<QImage> resourceImage(std::string_view named);

// The same for the SVG file at a path, so that the rendering can be tried without a bundle.
std::optional<QImage> imageFromSvgFile(const std::string& path);

}  // namespace ulv::MenuBar
