// The pill, its opacities under contrast, and the symbol drawn on it.
#include "CommonKit/Ui/Settings/StripParts.h"

#include "CommonCore/Desktop/IncreasedContrast.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "CommonKit/Ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace ulv::StripParts {

double contrast(double alpha) { return IncreasedContrast::alpha(alpha, DisplayOptions::current().increaseContrast); }

QRectF pill(const QRectF& in) { return in.adjusted(3, 5, -3, -5); }

std::optional<double> pillAlpha(bool hovering, bool pressed, bool chosen) {
    if (pressed) return 0.34;
    if (hovering) return 0.22;
    if (chosen) return 0.16;
    return std::nullopt;
}

void drawButton(QPainter& painter, std::string_view symbol, const QRectF& in, const QColor& ink,
                const std::optional<QColor>& colour, bool hovering, bool pressed, bool chosen, double degrees,
                const std::function<void(QSizeF)>& inHead) {
    const QRectF shape = pill(in);
    if (auto alpha = pillAlpha(hovering, pressed, chosen)) {
        QColor fill = ink;
        fill.setAlphaF(contrast(*alpha));
        QPainterPath rounded;
        rounded.addRoundedRect(shape, 5, 5);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(rounded, fill);
        painter.restore();
    }
    const bool chevrons = symbol == "chevron.up.2" || symbol == "chevron.down.2";
    auto image = Symbols::image(symbol, chevrons ? rollPointSize : 10, Symbols::Weight::bold, colour.value_or(ink));
    if (!image) return;
    QSizeF size = QSizeF(image->size()) / image->devicePixelRatio();
    if (chevrons) size.setWidth(size.width() * rollWidening);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(shape.center());
    if (degrees != 0) painter.rotate(-degrees);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), *image);
    if (inHead) inHead(size);
    painter.restore();
}

}  // namespace ulv::StripParts
