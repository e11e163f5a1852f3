// The system font at a size in points (the wheel's points are pixels of its view) and a weight, and
// the desktop's accent colour, which also marks keyboard focus.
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

inline QColor accentColour() { return QGuiApplication::palette().color(QPalette::Highlight); }

}  // namespace ulv::orrelan
