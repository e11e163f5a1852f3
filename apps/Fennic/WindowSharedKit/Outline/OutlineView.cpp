// Stroking the ring inside the view's bounds, never filling it.
#include "WindowSharedKit/Outline/OutlineView.h"

#include "Platform/MainLoop/MainThread.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

namespace ulv {

namespace {

QPainterPath ringPath(QSizeF size) {
    const double inset = OutlineView::lineWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset), OutlineView::cornerRadius,
                        OutlineView::cornerRadius);
    return path;
}

}  // namespace

OutlineView::OutlineView(QWidget* parent) : QWidget(parent), colour(palette().color(QPalette::Highlight)) {
    MainThread::assertOn();
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRegion OutlineView::ring(QSize size) {
    if (size.isEmpty()) return QRegion();
    QBitmap bits(size);
    bits.fill(Qt::color0);
    QPainter painter(&bits);
    // One bit: a pixel is in the ring or not.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::color1, lineWidth));
    painter.drawPath(ringPath(QSizeF(size)));
    painter.end();
    return QRegion(bits);
}

void OutlineView::paintEvent(QPaintEvent*) {
    MainThread::assertOn();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ringPath(QSizeF(size())));
}

}  // namespace ulv
