// Building a card's layers and switching it between icon and picture.
#include "OrrelanKit/Wheel/Card.h"

#include "CommonKit/Layers/LayerTransaction.h"
#include "OrrelanCore/Pictures/PictureSize.h"
#include "OrrelanKit/Wheel/WheelLook.h"

#include <QPainter>

#include <algorithm>

namespace ulv::orrelan {

namespace {

constexpr double iconSide = 96;
constexpr double fade = 0.25;
constexpr double iconWait = 0.3;


}  // namespace

const QBrush& Card::pattern() {
    static const QBrush brush = [] {
        QImage tile(12, 12, QImage::Format_ARGB32_Premultiplied);
        tile.fill(QColor::fromRgbF(0.16f, 0.16f, 0.16f));
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.07));
        p.drawEllipse(QRectF(5, 5, 2, 2));
        p.end();
        return QBrush(tile);
    }();
    return brush;
}

double Card::chipWidth(double cardWidth, double textWidth) {
    return std::min(std::max(cardWidth - 20, 0.0), std::ceil(textWidth) + 16);
}

Card::Card(std::optional<QImage> iconImage, std::optional<QColor> outlineColour, const std::optional<std::string>& label,
           Size cardSize, double contentsScale, double reflectionGap)
    : size(cardSize), scale(contentsScale), outline(std::move(outlineColour)) {
    LayerTransaction t(LayerTransaction::withoutActions());
    const double w = size.width, h = size.height;
    const auto looksLikeFace = [&](const LayerRef& l) {
        l->setBounds(Rect(0, 0, w, h));
        l->setCornerRadius(12);
        l->setMasksToBounds(true);
        l->setBackgroundPattern(pattern());
        l->setContentsGravity(Layer::Gravity::resizeAspectFill);
        l->setContentsScale(scale);
        l->setDoubleSided(true);
    };

    looksLikeFace(reflection);
    reflection->setPosition({0, -h - reflectionGap});
    reflection->setTransform(Transform3D::scale(1, -1, 1));
    const LayerRef fadeOut = Layer::make(Layer::Kind::gradient);
    fadeOut->setFrame(Rect(0, 0, w, h));
    fadeOut->setGradient({white(0.34), white(0)}, {}, {0.5, 0}, {0.5, 0.62});
    reflection->setMask(fadeOut);

    looksLikeFace(face);
    face->setPosition({0, 0});
    if (outline)
        face->setBorder(*outline, 2);
    else
        face->setBorder(white(0.18), 1);

    icon->setBounds(Rect(0, 0, iconSide, iconSide));
    icon->setPosition({w / 2, h / 2});
    icon->setContents(std::move(iconImage));
    icon->setContentsScale(scale);
    icon->setOpacity(0);
    face->addSublayer(icon);

    if (label && !label->empty()) {
        const QFont font = wheelFont(13, QFont::DemiBold);
        const QString text = QString::fromStdString(*label);
        const double cw = chipWidth(w, QFontMetricsF(font).horizontalAdvance(text));
        chip = Layer::make();
        chip->setFrame(Rect(10, h - 32, cw, 22));
        chip->setCornerRadius(6);
        chip->setBackground(QColor::fromRgbF(0, 0, 0, 0.6f));
        chipText = Layer::make(Layer::Kind::text);
        chipText->setFrame(Rect(8, 3, std::max(cw - 16, 0.0), 16));
        chipText->setText(text, font, Qt::white);
        chipText->setTruncation(Layer::Truncation::end);
        chipText->setContentsScale(scale);
        chip->addSublayer(chipText);
        face->addSublayer(chip);
    }

    shade->setFrame(Rect(0, 0, w, h));
    shade->setBackground(Qt::black);
    shade->setOpacity(0);
    face->addSublayer(shade);

    group->addSublayer(reflection);
    group->addSublayer(face);

    thumb->setCornerRadius(5);
    thumb->setMasksToBounds(true);
    thumb->setBackground(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    if (outline)
        thumb->setBorder(*outline, 2);
    else
        thumb->setBorder(white(0.3), 1);
    thumb->setContentsGravity(Layer::Gravity::resizeAspectFill);
    thumb->setContentsScale(scale);
    thumb->setContents(icon->contents());
}

void Card::showIcon(bool animated) {
    if (hasPicture) return;
    LayerTransaction t(LayerTransaction::withoutActions());
    if (animated) {
        LayerAnimation coming = LayerAnimation::basic("opacity", 0.0, 1.0, fade);
        coming.beginTime = MediaClock::now() + iconWait;
        coming.fill = LayerAnimation::Fill::backwards;
        icon->addAnimation(coming, "coming");
    }
    icon->setOpacity(1);
}

void Card::setPicture(const QImage& picture) {
    LayerTransaction t(LayerTransaction::withoutActions());
    if (!hasPicture) {
        for (const LayerRef& l : {face, reflection, thumb}) l->addAnimation(LayerAnimation::fadeTransition(fade), "picture");
        const double shown = std::get<double>(*icon->presentedValue("opacity", MediaClock::now()));
        icon->removeAnimation("coming");
        icon->addAnimation(LayerAnimation::basic("opacity", shown, 0.0, fade), "picture");
    }
    const bool fills = PictureSize::fillsCard(picture.width(), picture.height(), size, scale);
    for (const LayerRef& l : {face, reflection})
        l->setContentsGravity(fills ? Layer::Gravity::resizeAspectFill : Layer::Gravity::center);
    for (const LayerRef& l : {face, reflection, thumb}) l->setContents(picture);
    icon->setOpacity(0);
    hasPicture = true;
}

void Card::clearPicture(std::optional<QImage> iconImage) {
    LayerTransaction t(LayerTransaction::withoutActions());
    face->setContents(std::nullopt);
    reflection->setContents(std::nullopt);
    thumb->setContents(std::move(iconImage));
    icon->removeAnimation("coming");
    icon->setOpacity(1);
    hasPicture = false;
}

}  // namespace ulv::orrelan
