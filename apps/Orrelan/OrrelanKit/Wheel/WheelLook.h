// The wheel's look in common: the system font at a size in points (the wheel's points are pixels of
// its view) and a weight, white at an alpha, and the desktop's accent colour, which also marks focus.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QString>

#include <cmath>

namespace ulv::orrelan {

inline QFont wheelFont(int points, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

// A text's width drawn in a font, rounded up.
inline double widthUp(const QString& text, const QFont& font) {
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

// White at an alpha, the wheel's usual ink.
inline QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }

inline QColor accentColour() { return QGuiApplication::palette().color(QPalette::Highlight); }

}  // namespace ulv::orrelan
