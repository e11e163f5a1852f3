// Reading what a window shows from its picture: the picture kept in the build's test output, and
// counts of pixels near a colour, so that a test asserts from the pixels what a person would see.
#pragma once

#include "TestSupport/TestOutput.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace ulv::marrowick::pictures {

// The window as drawn, kept as "<name>.png" in the module's test output.
inline QImage picture(QWidget* window, const std::string& name) {
    const QImage image = window->grab().toImage();
    image.save(QString::fromStdString((::ulv::test::testOutput("MarrowickKit") / (name + ".png")).string()));
    return image;
}

inline int pixelsNear(const QImage& image, const QColor& colour, int within = 40) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < within && std::abs(c.green() - colour.green()) < within &&
                std::abs(c.blue() - colour.blue()) < within)
                ++count;
        }
    return count;
}

// Pixels of the region clearly darker than the window's ground: text and icons drawn there.
inline int inkIn(const QImage& image, const QRect& region) {
    const QRect within = region.intersected(image.rect());
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                ++count;
    return count;
}

}  // namespace ulv::marrowick::pictures
