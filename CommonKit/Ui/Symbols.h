// The few symbol images the suite draws (a close cross, a check mark, double chevrons), drawn here
// since X11 desktops share no symbol set. Named as the suite names them.
#pragma once

#include <QColor>
#include <QImage>

#include <optional>
#include <string_view>

namespace ulv::Symbols {

enum class Weight { regular, bold, heavy };

// The symbol at a point size (its height), in one colour, at twice the pixel density so that it
// stays sharp; none for a name that is not one of the suite's symbols.
std::optional<QImage> image(std::string_view name, double pointSize, Weight weight, const QColor& colour);

bool exists(std::string_view name);

}  // namespace ulv::Symbols
