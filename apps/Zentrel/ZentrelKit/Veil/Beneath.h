// What lay under the start dot when it showed, so that a veil taking the screen's picture where
// nothing blends can put it back: the dot stands in that picture otherwise, and would stay there
// frozen after the dot itself goes. Main thread only.
#pragma once

#include <QImage>
#include <QRect>

namespace ulv::zentrel::Beneath {

// The picture of `area` (root coordinates) before `owner` covered it; replaces what `owner` kept.
void keep(const void* owner, const QRect& area, QImage picture);
void drop(const void* owner);
// Puts back, into a picture of `frame`, what every kept area of it showed.
void mend(QImage& picture, const QRect& frame);

}  // namespace ulv::zentrel::Beneath
