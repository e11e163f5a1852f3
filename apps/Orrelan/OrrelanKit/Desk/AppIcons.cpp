#include "OrrelanKit/Desk/AppIcons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace ulv::orrelan::AppIcons {
namespace {

QImage imageOf(const QIcon& icon) {
    if (icon.isNull()) return {};
    return icon.pixmap(QSize(side, side)).toImage();
}

}  // namespace

QImage drawn() {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A window's outline with a title bar: it reads as "some program" at any card size.
    const QRectF frame(side * 0.1, side * 0.16, side * 0.8, side * 0.68);
    QPainterPath outline;
    outline.addRoundedRect(frame, side * 0.08, side * 0.08);
    painter.fillPath(outline, QColor(236, 238, 242));
    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), frame.height() * 0.22), QColor(96, 116, 148));
    painter.restore();
    painter.setPen(QPen(QColor(70, 84, 108), side / 32.0));
    painter.drawPath(outline);
    return image;
}

QImage chosen(const std::optional<QImage>& carried, const std::optional<std::string>& entryIcon) {
    if (carried && !carried->isNull()) return *carried;
    if (entryIcon && !entryIcon->empty()) {
        const QString icon = QString::fromStdString(*entryIcon);
        // An entry may name a file instead of a theme's icon; a name is never a path.
        auto image = icon.startsWith('/') ? imageOf(QIcon(icon)) : imageOf(QIcon::fromTheme(icon));
        if (!image.isNull()) return image;
    }
    if (auto image = imageOf(QIcon::fromTheme(QStringLiteral("application-x-executable"))); !image.isNull()) return image;
    return drawn();
}

}  // namespace ulv::orrelan::AppIcons
