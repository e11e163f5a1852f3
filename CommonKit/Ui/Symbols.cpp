// Each symbol is a stroked path on a square of its point size.
#include "CommonKit/Ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <functional>
#include <map>
#include <string>

namespace ulv::Symbols {

namespace {

constexpr int density = 2;

// Paths on a unit square, y downward.
using Shape = std::function<QPainterPath()>;

QPainterPath xmark() {
    QPainterPath p;
    p.moveTo(0.15, 0.15);
    p.lineTo(0.85, 0.85);
    p.moveTo(0.85, 0.15);
    p.lineTo(0.15, 0.85);
    return p;
}

QPainterPath checkmark() {
    QPainterPath p;
    p.moveTo(0.12, 0.55);
    p.lineTo(0.40, 0.82);
    p.lineTo(0.88, 0.18);
    return p;
}

QPainterPath chevrons(bool up) {
    QPainterPath p;
    for (double top : {0.12, 0.50}) {
        const double a = up ? top + 0.30 : top;
        const double b = up ? top : top + 0.30;
        p.moveTo(0.12, a);
        p.lineTo(0.50, b);
        p.lineTo(0.88, a);
    }
    return p;
}

// The circle that rings a symbol drawn inside it.
QPainterPath ring() {
    QPainterPath p;
    p.addEllipse(QRectF(0.08, 0.08, 0.84, 0.84));
    return p;
}

QPainterPath infoCircle() {
    QPainterPath p = ring();
    p.moveTo(0.50, 0.45);
    p.lineTo(0.50, 0.72);
    p.addEllipse(QRectF(0.47, 0.28, 0.06, 0.06));
    return p;
}

QPainterPath gearshape() {
    QPainterPath p;
    p.addEllipse(QRectF(0.22, 0.22, 0.56, 0.56));
    p.addEllipse(QRectF(0.38, 0.38, 0.24, 0.24));
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        p.moveTo(0.5 + 0.28 * std::cos(a), 0.5 + 0.28 * std::sin(a));
        p.lineTo(0.5 + 0.42 * std::cos(a), 0.5 + 0.42 * std::sin(a));
    }
    return p;
}

QPainterPath warningTriangle() {
    QPainterPath p;
    p.moveTo(0.50, 0.10);
    p.lineTo(0.92, 0.86);
    p.lineTo(0.08, 0.86);
    p.closeSubpath();
    p.moveTo(0.50, 0.38);
    p.lineTo(0.50, 0.60);
    p.moveTo(0.50, 0.72);
    p.lineTo(0.50, 0.73);
    return p;
}

QPainterPath arrowDownCircle() {
    QPainterPath p = ring();
    p.moveTo(0.50, 0.26);
    p.lineTo(0.50, 0.72);
    p.moveTo(0.32, 0.55);
    p.lineTo(0.50, 0.72);
    p.lineTo(0.68, 0.55);
    return p;
}

const std::map<std::string, Shape, std::less<>>& shapes() {
    static const std::map<std::string, Shape, std::less<>> all{
        {"xmark", xmark},
        {"checkmark", checkmark},
        {"chevron.up.2", [] { return chevrons(true); }},
        {"chevron.down.2", [] { return chevrons(false); }},
        // The filled forms are drawn in outline, as every symbol here is.
        {"info.circle", infoCircle},
        {"gearshape", gearshape},
        {"exclamationmark.triangle", warningTriangle},
        {"exclamationmark.triangle.fill", warningTriangle},
        {"arrow.down.circle.fill", arrowDownCircle},
    };
    return all;
}

double strokeShare(Weight weight) {
    switch (weight) {
    case Weight::regular: return 0.10;
    case Weight::bold: return 0.15;
    case Weight::heavy: return 0.19;
    }
    return 0.10;
}

}  // namespace

bool exists(std::string_view name) { return shapes().find(name) != shapes().end(); }

std::optional<QImage> image(std::string_view name, double pointSize, Weight weight, const QColor& colour) {
    auto found = shapes().find(name);
    if (found == shapes().end() || !(pointSize > 0) || !std::isfinite(pointSize)) return std::nullopt;
    const int side = std::max(1, static_cast<int>(std::ceil(pointSize * density)));
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side, side);
    QPen pen(colour, strokeShare(weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(found->second());
    painter.end();
    out.setDevicePixelRatio(density);
    return out;
}

}  // namespace ulv::Symbols
