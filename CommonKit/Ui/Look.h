// The suite's type scale and named colours, so that every window and card speaks in the same sizes
// and tones. Sizes are in pixels at the desktop's own scale: the suite's metrics are given in
// points of a screen of ordinary density, which are one pixel each here.
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace ulv::Look {

inline constexpr int regularSize = 13;
inline constexpr int smallSize = 11;

// The system font at a size, bold when asked.
QFont font(int pixelSize, bool bold = false);
QFont regular();
QFont small();

// Text colours taken from the widget's palette, so that a dark theme gets light text.
QColor label(const QWidget* in = nullptr);
QColor secondaryLabel(const QWidget* in = nullptr);
QColor link(const QWidget* in = nullptr);

QColor green();
QColor orange();

// The label's text colour.
void colour(QWidget* label, const QColor& colour);

}  // namespace ulv::Look
