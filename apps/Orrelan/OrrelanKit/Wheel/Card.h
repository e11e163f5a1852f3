// The layers of one window's card: its face, mirrored reflection, app icon, shade, label chip and the
// thumb that stands for it in the row of waiting cards, with every constant of their look; and the
// three switches between showing the app's icon and showing a picture of the window.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonKit/Layers/Layer.h"

#include <QColor>
#include <QImage>

#include <optional>
#include <string>

namespace ulv::orrelan {

class Card {
public:
    Card(std::optional<QImage> icon, std::optional<QColor> outline, const std::optional<std::string>& label, Size size,
         double scale, double reflectionGap);

    // Makes the icon visible unless a picture shows; animated, it fades in after a short wait, so that
    // a picture arriving meanwhile replaces it unseen.
    void showIcon(bool animated);
    void setPicture(const QImage& picture);
    void clearPicture(std::optional<QImage> icon);

    // The tile behind every face and reflection, made once.
    static const QBrush& pattern();
    // The chip's width for a label's text width on a card `cardWidth` wide.
    static double chipWidth(double cardWidth, double textWidth);

    LayerRef group = Layer::make(Layer::Kind::transform);
    LayerRef face = Layer::make();
    LayerRef reflection = Layer::make();
    LayerRef icon = Layer::make();
    LayerRef shade = Layer::make();
    LayerRef thumb = Layer::make();
    LayerRef chip;       // none without a label
    LayerRef chipText;   // the label's text layer in the chip
    Size size;
    double scale = 2;
    bool turnedOver = false;
    int place = 0;
    double angle = 0;
    bool onWheel = true;
    bool hasPicture = false;
    std::optional<QColor> outline;
};

}  // namespace ulv::orrelan
