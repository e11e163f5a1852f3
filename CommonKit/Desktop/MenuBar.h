// What the menu-bar building blocks offer: images from the bundle's resources, and menu items kept
// free of the desktop's images.
#pragma once

#include <QImage>

class QAction;

#include <optional>
#include <string_view>

namespace ulv::MenuBar {

// The main bundle's Contents/Resources/<named>.svg rendered into an image; none when the bundle
// has no such resource or the file yields no image. Main thread only.
std::optional<QImage> resourceImage(std::string_view named);

// The same for the SVG file at a path, so that the rendering can be tried without a bundle.
std::optional<QImage> imageFromSvgFile(const std::string& path);

// Keeps any image the desktop's style would put beside the item out of the menu, so that items
// line up as text; an item given an image of its own shows it again.
void hideSystemImage(QAction& item);

}  // namespace ulv::MenuBar
