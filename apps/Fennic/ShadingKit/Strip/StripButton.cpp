// Painting the strip's buttons: filled circles with their sign on hover, or a glyph over a rounded
// highlight of the label colour (stronger while pressed than while only hovered).
#include "ShadingKit/Strip/StripButton.h"

#include "CommonKit/Ui/Symbols.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace ulv {

namespace {

constexpr double circle = 12;
constexpr double highlightRadius = 5;
constexpr double pressedAlpha = 0.3;
constexpr double hoveredAlpha = 0.18;

QColor fillOf(StripButton::Look look) {
    switch (look) {
    case StripButton::Look::close: return QColor(0xFF, 0x5F, 0x57);
    case StripButton::Look::minimize: return QColor(0xFE, 0xBC, 0x2E);
    case StripButton::Look::zoom: return QColor(0x28, 0xC8, 0x40);
    case StripButton::Look::glyph: break;
    }
    return {};
}

}  // namespace

StripButton::StripButton(Look look, const QString& text, QWidget* parent)
    : QAbstractButton(parent), look_(look), label_(Qt::black) {
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
}

void StripButton::setLabelColour(const QColor& colour) {
    label_ = colour;
    update();
}

void StripButton::setSymbol(std::string name, double pointSize, double widening) {
    symbol_ = std::move(name);
    symbolSize_ = pointSize;
    widening_ = widening;
    update();
}

bool StripButton::showsSymbol() const { return !symbol_.empty() && Symbols::exists(symbol_); }

void StripButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StripButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void StripButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (look_ == Look::glyph) {
        if (hovered_ || isDown()) {
            QColor fill = label_;
            fill.setAlphaF(isDown() ? pressedAlpha : hoveredAlpha);
            QPainterPath path;
            path.addRoundedRect(box, highlightRadius, highlightRadius);
            p.fillPath(path, fill);
        }
        if (auto image = showsSymbol() ? Symbols::image(symbol_, symbolSize_, Symbols::Weight::bold, label_) : std::nullopt) {
            // A template image in the label colour, stretched to its widening.
            const QSizeF size(image->width() / image->devicePixelRatio() * widening_,
                              image->height() / image->devicePixelRatio());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                               size.height()),
                        *image);
            return;
        }
        p.setPen(label_);
        p.drawText(box, Qt::AlignCenter, text());
        return;
    }
    const QRectF dot((box.width() - circle) / 2, (box.height() - circle) / 2, circle, circle);
    QColor fill = fillOf(look_);
    if (isDown()) fill = fill.darker(120);
    p.setPen(QPen(fill.darker(130), 0.5));
    p.setBrush(fill);
    p.drawEllipse(dot);
    if (!hovered_) return;
    // The button's sign shows while the pointer is over it, as on a title bar.
    p.setPen(QPen(QColor(0, 0, 0, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = dot.center();
    const double r = circle * 0.25;
    switch (look_) {
    case Look::close:
        p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        break;
    case Look::minimize: p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0)); break;
    case Look::zoom:
        p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
        p.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
        break;
    case Look::glyph: break;
    }
}

}  // namespace ulv
