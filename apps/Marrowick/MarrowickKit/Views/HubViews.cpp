// The panels draw themselves rather than through a style sheet, so that their colours follow the
// palette the moment it changes.
#include "MarrowickKit/Views/HubViews.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ulv::marrowick {

QColor separatorColour(const QWidget* in) {
    QColor colour = in->palette().color(QPalette::WindowText);
    colour.setAlphaF(0.18f);
    return colour;
}

Tinted::Tinted(std::optional<QColor> colour, QWidget* parent) : QWidget(parent), colour_(std::move(colour)) {}

QColor Tinted::background() const {
    if (!colour_)
        return palette().color(QPalette::Base);
    QColor faint = *colour_;
    faint.setAlphaF(0.14f);
    return faint;
}

QColor Tinted::border() const { return separatorColour(this); }

void Tinted::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = borderWidth() / 2;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath outline;
    outline.addRoundedRect(area, cornerRadius(), cornerRadius());
    painter.fillPath(outline, background());
    if (borderWidth() > 0) {
        // Half a pixel does not show on a screen of ordinary density; the thinnest line that does.
        painter.setPen(QPen(border(), 1));
        painter.drawPath(outline);
    }
}

Hairline::Hairline(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

void Hairline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), separatorColour(this));
}

void pin(QWidget* view, QWidget* container) {
    auto* layout = container->layout();
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(view);
}

}  // namespace ulv::marrowick
