// Drawing a small symbol button on a pill, as the strips of rolled-up windows show their buttons.
#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <string_view>

class QPainter;

namespace ulv::StripParts {

inline constexpr double rollPointSize = 8.1;
inline constexpr double rollWidening = 1.1;

// An opacity raised when the user asks for more contrast (the smaller of 2.5 x + 0.15 and 1).
double contrast(double alpha);

// The pill inside a button's rectangle: 3 in from the sides, 5 from the top and bottom.
QRectF pill(const QRectF& in);

// The pill's fill opacity before contrast: pressed 0.34, else hovering 0.22, else chosen 0.16;
// none when the button is in none of these states.
std::optional<double> pillAlpha(bool hovering, bool pressed, bool chosen);

// Draws the button: the pill when there is one, then the symbol, centred on the pill and turned by
// `degrees`, in `colour` (else the ink), bold, at `rollPointSize` for the double chevrons (widened by
// `rollWidening`) and 10 for any other; `inHead` draws more in the same place, given the symbol's size.
void drawButton(QPainter& painter, std::string_view symbol, const QRectF& in, const QColor& ink,
                const std::optional<QColor>& colour, bool hovering, bool pressed, bool chosen, double degrees,
                const std::function<void(QSizeF)>& inHead = nullptr);

}  // namespace ulv::StripParts
