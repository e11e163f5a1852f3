// The icon a card shows for another app's window when the window carries none of its own.
#pragma once

#include <QImage>

#include <optional>
#include <string>

namespace ulv::orrelan::AppIcons {

// The side of the square icons are asked for at.
inline constexpr int side = 128;

// The first that gives a picture: the icon the window carries (_NET_WM_ICON); the desktop entry's
// icon, a file's path or a name looked up in the icon theme; the theme's generic application icon;
// a drawn one. Never null. Main thread.
QImage chosen(const std::optional<QImage>& carried, const std::optional<std::string>& entryIcon);

// The generic one drawn here, for a desktop whose theme has none.
QImage drawn();

}  // namespace ulv::orrelan::AppIcons
