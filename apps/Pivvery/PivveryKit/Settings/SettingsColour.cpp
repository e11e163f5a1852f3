// Normalising a toolkit colour to the settings' colours.
#include "PivveryKit/Settings/SettingsColour.h"

#include "PivveryCore/Rules/Hex.h"

namespace ulv::pivvery {

std::optional<Colour> normalised(const QColor& colour) {
    if (!colour.isValid()) return std::nullopt;
    // Alpha is dropped: a highlight's strength is its own setting.
    const QColor rgb = colour.toRgb();
    return Hex::rounded(Colour{rgb.redF(), rgb.greenF(), rgb.blueF()});
}

QColor qColor(const Colour& colour) { return QColor::fromRgbF(colour.red, colour.green, colour.blue, 1); }

}  // namespace ulv::pivvery
