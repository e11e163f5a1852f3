// Drawing the badge and the hand with their animated transforms.
#include "CommonKit/Ui/Tour/CardPictures.h"

#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Symbols.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace ulv {

namespace {

// The hand turns about a point at 45 % of its width and 4 % of its height from the bottom.
constexpr double anchorX = 0.45;
constexpr double anchorY = 0.04;
// Room around the hand for it to turn and hop into.
constexpr int handRoom = 12;

}  // namespace

CheckBadge::CheckBadge(int side, QWidget* parent) : QWidget(parent), side_(side) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName("Done");
}

void CheckBadge::setScale(double scale) {
    scale_ = scale;
    update();
}

void CheckBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale_, scale_);
    painter.translate(-side_ / 2.0, -side_ / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Look::green());
    painter.drawEllipse(QRectF(0, 0, side_, side_));
    const double point = 0.42 * side_;
    if (auto mark = Symbols::image("checkmark", point, Symbols::Weight::heavy, Qt::white)) {
        const QSizeF size = QSizeF(mark->size()) / mark->devicePixelRatio();
        painter.drawImage(QRectF((side_ - size.width()) / 2, (side_ - size.height()) / 2, size.width(), size.height()), *mark);
    }
}

namespace {

// Whether some font of the desktop draws the character, the fallbacks included: where none does, the
// text would come out as a font's empty box.
bool anyFontDraws(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    if (runs.isEmpty()) return false;
    const uint code = text.toUcs4().value(0);
    for (const QGlyphRun& run : runs)
        if (!run.rawFont().supportsCharacter(code)) return false;
    return true;
}

// A raised hand of our own, palm outward, for desktops whose fonts have none: four fingers and a
// thumb on a palm, in the hand's yellow with a darker edge so that it reads on any ground. At twice
// the pixel density, as the character's picture is.
QImage drawnHand() {
    const QSizeF size(46, 56);
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8, 24, 32, 30), 12, 12);  // the palm
    const double fingers[4][2] = {{9, 10}, {17, 3}, {25, 4}, {33, 12}};  // left edge and top of each finger
    for (const auto& finger : fingers) hand.addRoundedRect(QRectF(finger[0], finger[1], 6.8, 34), 3.4, 3.4);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-4, -3.75, 20, 7.5), 3.75, 3.75);
    hand.addPath(QTransform().translate(8, 38).rotate(-50).map(thumb));
    hand = hand.simplified();
    painter.setPen(QPen(QColor(196, 134, 20), 1.6));
    painter.setBrush(QColor(255, 200, 60));
    painter.drawPath(hand);
    painter.end();
    image.setDevicePixelRatio(2);
    return image;
}

}  // namespace

QImage WaveHand::makeImage() {
    QFont font = QApplication::font();
    font.setPixelSize(64);
    const QString hand = QString::fromUtf8("\u270B");
    if (!anyFontDraws(font, hand)) return drawnHand();
    const QFontMetrics metrics(font);
    const QSize drawn(std::max(1, metrics.horizontalAdvance(hand)), std::max(1, metrics.height()));
    QImage bitmap(drawn * 2, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.scale(2, 2);
        painter.setFont(font);
        painter.setPen(QColor(255, 200, 60));
        painter.drawText(QRect(QPoint(0, 0), drawn), Qt::AlignCenter, hand);
    }
    int left = bitmap.width(), top = bitmap.height(), right = -1, bottom = -1;
    for (int y = 0; y < bitmap.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            if (qAlpha(line[x]) > 255 * 0.02) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    QImage image = right < 0 ? bitmap : bitmap.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
    image.setDevicePixelRatio(2);
    return image;
}

WaveHand::WaveHand(QWidget* parent) : QWidget(parent), image_(makeImage()) {
    const QSizeF size = QSizeF(image_.size()) / image_.devicePixelRatio();
    setFixedSize(static_cast<int>(std::ceil(size.width())) + 2 * handRoom,
                 static_cast<int>(std::ceil(size.height())) + 2 * handRoom);
    setAttribute(Qt::WA_TranslucentBackground);
}

void WaveHand::setPose(double rotation, double scale, double rise) {
    rotation_ = rotation;
    scale_ = scale;
    rise_ = rise;
    update();
}

void WaveHand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(image_.size()) / image_.devicePixelRatio();
    const QPointF origin(handRoom, handRoom);
    const QPointF pivot = origin + QPointF(anchorX * size.width(), (1 - anchorY) * size.height());
    painter.translate(pivot.x(), pivot.y() - rise_);
    // The suite's angles turn counter-clockwise, as they do on screens whose y runs upward.
    painter.rotate(-rotation_ * 180.0 / M_PI);
    painter.scale(scale_, scale_);
    painter.translate(-pivot.x(), -pivot.y());
    painter.drawImage(QRectF(origin, size), image_);
}

}  // namespace ulv
