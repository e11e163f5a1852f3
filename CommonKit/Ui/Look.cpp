// Fonts from the application's own, colours from the palette in force.
#include "CommonKit/Ui/Look.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace ulv::Look {

namespace {

// The palette a widget takes its colours from. A widget coloured here carries its own text colour:
// its ground's palette is the one in force, so that a colour made from it and given back to it again
// (a label recoloured at every refresh) stays the same colour instead of fading into the ground.
QPalette paletteOf(const QWidget* in) {
    while (in && in->palette().isBrushSet(QPalette::Active, QPalette::WindowText)) in = in->parentWidget();
    return in ? in->palette() : QApplication::palette();
}

}  // namespace

QFont font(int pixelSize, bool bold) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont regular() { return font(regularSize); }
QFont small() { return font(smallSize); }

QColor label(const QWidget* in) { return paletteOf(in).color(QPalette::Active, QPalette::WindowText); }

QColor secondaryLabel(const QWidget* in) {
    // Halfway to the background: legible, and plainly second to the label beside it.
    const QPalette p = paletteOf(in);
    QColor text = p.color(QPalette::Active, QPalette::WindowText);
    QColor back = p.color(QPalette::Active, QPalette::Window);
    return QColor((text.red() * 11 + back.red() * 9) / 20, (text.green() * 11 + back.green() * 9) / 20,
                  (text.blue() * 11 + back.blue() * 9) / 20);
}

QColor link(const QWidget* in) { return paletteOf(in).color(QPalette::Active, QPalette::Link); }

QColor green() { return QColor(52, 199, 89); }
QColor orange() { return QColor(255, 149, 0); }

void colour(QWidget* label, const QColor& c) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    label->setPalette(p);
}

}  // namespace ulv::Look
