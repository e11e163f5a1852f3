// Taking a colour from the toolkit (a colour well's) into the settings' own opaque sRGB colours,
// and back for drawing.
#pragma once

#include "PivveryCore/Rules/Colour.h"

#include <QColor>

#include <optional>

namespace ulv::pivvery {

// The colour in sRGB, opaque, each part rounded to a whole multiple of 1/255 as its stored text
// has it; none for a colour that is no colour (invalid).
std::optional<Colour> normalised(const QColor& colour);

// The opaque toolkit colour of a settings colour.
QColor qColor(const Colour& colour);

}  // namespace ulv::pivvery
