// Drawing the tree: each layer's plane through its projective map, its background, picture, text,
// shape or gradient, its sublayers (clipped to its rounded bounds when it masks them), then its border.
#include "CommonKit/Layers/LayerPainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace ulv {

namespace {

Transform3D flatten() {
    Transform3D f;
    f.m33 = 0;
    return f;
}

Point anchorIn(const LayerLook& look, Point anchor) {
    return {look.bounds.origin.x + anchor.x * look.bounds.size.width,
            look.bounds.origin.y + anchor.y * look.bounds.size.height};
}

// From a layer's coordinates into its parent's, before the parent's sublayer transform.
Transform3D toParent(const LayerLook& look, Point anchor) {
    const Point a = anchorIn(look, anchor);
    return Transform3D::translation(-a.x, -a.y, 0)
        .then(look.transform)
        .then(Transform3D::translation(look.position.x, look.position.y, 0));
}

// From the coordinates of a sublayer's parent space (the layer's own) into the layer's, with its
// sublayer transform about its anchor and, for a flat layer, the flattening into its plane.
Transform3D forSublayers(const Layer& layer, const LayerLook& look) {
    const Point a = anchorIn(look, layer.anchorPoint());
    Transform3D m = Transform3D::translation(-a.x, -a.y, 0)
                        .then(look.sublayerTransform)
                        .then(Transform3D::translation(a.x, a.y, 0));
    if (!layer.preserves3D()) m = m.then(flatten());
    return m;
}

// Top-left content coordinates (points, y down) of a layer's bounds into its own (y up).
QTransform contentMap(const LayerLook& look) {
    return QTransform(1, 0, 0, -1, look.bounds.origin.x, look.bounds.origin.y + look.bounds.size.height);
}

QPainterPath roundedBounds(const LayerLook& look, double inset = 0) {
    QPainterPath p;
    const QRectF r(inset, inset, look.bounds.size.width - 2 * inset, look.bounds.size.height - 2 * inset);
    const double radius = std::max(0.0, std::min({look.cornerRadius - inset, r.width() / 2, r.height() / 2}));
    if (radius > 0)
        p.addRoundedRect(r, radius, radius);
    else
        p.addRect(r);
    return p;
}

// Where a picture of `pixels` lands in bounds of `size` (content coordinates) by the layer's gravity.
QRectF placed(QSize pixels, Size size, Layer::Gravity gravity, double scale) {
    const double w = size.width, h = size.height;
    if (pixels.isEmpty() || !(w > 0) || !(h > 0)) return QRectF(0, 0, w, h);
    if (gravity == Layer::Gravity::resize) return QRectF(0, 0, w, h);
    double iw = pixels.width(), ih = pixels.height();
    if (gravity == Layer::Gravity::resizeAspectFill) {
        const double f = std::max(w / iw, h / ih);
        iw *= f;
        ih *= f;
    } else {
        iw /= scale;
        ih /= scale;
    }
    return QRectF((w - iw) / 2, (h - ih) / 2, iw, ih);
}

void drawPicture(QPainter& p, const QImage& image, const Layer& layer, const LayerLook& look, double opacity) {
    if (image.isNull() || !(opacity > 0)) return;
    const QRectF target = placed(image.size(), look.bounds.size, layer.contentsGravity(), layer.contentsScale());
    const double before = p.opacity();
    p.setOpacity(before * opacity);
    if (layer.masksToBounds()) {
        // A brush over the rounded bounds keeps the picture's edge smooth without a clip.
        QBrush brush(image);
        brush.setTransform(QTransform::fromScale(target.width() / image.width(), target.height() / image.height()) *
                           QTransform::fromTranslate(target.x(), target.y()));
        p.fillPath(roundedBounds(look), brush);
    } else {
        p.drawImage(target, image);
    }
    p.setOpacity(before);
}

QString elided(const QString& text, const QFont& font, double width, Layer::Truncation truncation) {
    if (truncation == Layer::Truncation::none) return text;
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width) return text;
    return metrics.elidedText(text, truncation == Layer::Truncation::start ? Qt::ElideLeft : Qt::ElideRight, width);
}

void drawText(QPainter& p, const Layer& layer, const LayerLook& look) {
    // Lines of runs: a line break inside a run's text starts the next line.
    std::vector<std::vector<Layer::Run>> lines(1);
    for (const Layer::Run& run : layer.text()) {
        const QStringList parts = run.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) lines.emplace_back();
            if (!parts[i].isEmpty()) lines.back().push_back({parts[i], run.font, run.colour});
        }
    }
    const double width = look.bounds.size.width;
    double top = 0;
    for (std::vector<Layer::Run>& line : lines) {
        double ascent = 0, height = 0, advance = 0;
        for (const Layer::Run& run : line) {
            const QFontMetricsF m(run.font);
            ascent = std::max(ascent, m.ascent());
            height = std::max(height, m.lineSpacing());
            advance += m.horizontalAdvance(run.text);
        }
        if (line.empty()) height = QFontMetricsF(layer.text().empty() ? QFont() : layer.text().front().font).lineSpacing();
        // Only a line's last run is cut (its first when cut at the start), so the rest stay whole.
        if (advance > width && !line.empty() && layer.truncation() != Layer::Truncation::none) {
            Layer::Run& cut = layer.truncation() == Layer::Truncation::start ? line.front() : line.back();
            const double others = advance - QFontMetricsF(cut.font).horizontalAdvance(cut.text);
            cut.text = elided(cut.text, cut.font, std::max(0.0, width - others), layer.truncation());
            advance = others + QFontMetricsF(cut.font).horizontalAdvance(cut.text);
        }
        double x = 0;
        if (layer.alignment() == Layer::Alignment::center) x = (width - advance) / 2;
        if (layer.alignment() == Layer::Alignment::right) x = width - advance;
        for (const Layer::Run& run : line) {
            p.setFont(run.font);
            p.setPen(run.colour);
            p.drawText(QPointF(x, top + ascent), run.text);
            x += QFontMetricsF(run.font).horizontalAdvance(run.text);
        }
        top += height;
    }
}

void drawGradient(QPainter& p, const Layer& layer, const LayerLook& look) {
    const auto& colours = layer.gradientColours();
    if (colours.empty()) return;
    const double w = look.bounds.size.width, h = look.bounds.size.height;
    // Unit points are read y up, as the layer's own coordinates are.
    QLinearGradient g(QPointF(layer.gradientStart().x * w, (1 - layer.gradientStart().y) * h),
                      QPointF(layer.gradientEnd().x * w, (1 - layer.gradientEnd().y) * h));
    const auto& at = layer.gradientLocations();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const double location = at.size() == colours.size() ? at[i] : colours.size() == 1 ? 0 : double(i) / double(colours.size() - 1);
        g.setColorAt(std::clamp(location, 0.0, 1.0), colours[i]);
    }
    p.fillRect(QRectF(0, 0, w, h), g);
}

void drawShadow(QPainter& p, const Layer& layer, const LayerLook& look) {
    const Layer::Shadow& s = layer.shadow();
    if (!(s.opacity > 0)) return;
    // A soft edge of a few rings of falling alpha stands in for a blur of the shadow's radius.
    const QPainterPath shape = roundedBounds(look);
    constexpr int rings = 4;
    const double before = p.opacity();
    p.save();
    p.translate(s.offset.x, -s.offset.y);
    for (int i = rings; i >= 1; --i) {
        const double grow = s.radius * i / rings;
        QPainterPathStroker stroker;
        stroker.setWidth(2 * grow);
        stroker.setJoinStyle(Qt::RoundJoin);
        QColor c = s.colour;
        c.setAlphaF(float(std::clamp(s.opacity / (rings + 1), 0.0, 1.0)));
        p.setOpacity(before);
        p.fillPath(stroker.createStroke(shape).united(shape), c);
    }
    p.restore();
}

struct Painter {
    QPainter& p;
    double now;

    // `base`: from the layer's parent space into the canvas (y up); `toDevice`: the canvas onto the
    // painter's device.
    void layer(const Layer& l, const Transform3D& base, const QTransform& toDevice, double opacity) {
        if (l.isHidden()) return;
        const LayerLook look = l.presented(now);
        const double alpha = opacity * std::clamp(look.opacity, 0.0, 1.0);
        if (!(alpha > 0)) return;
        const Transform3D m = toParent(look, l.anchorPoint()).then(base);
        const QTransform plane = LayerPainter::planeMap(m) * toDevice;
        if (l.mask()) return masked(l, look, m, toDevice, alpha);
        const bool visible = inFront(m, look) && (l.isDoubleSided() || facesUs(plane, toDevice));
        if (visible) own(l, look, plane, alpha);
        below(l, look, m, toDevice, plane, alpha, visible);
        if (visible) border(look, plane, alpha);
    }

    // Every corner in front of the eye; a plane reaching behind it is not drawn.
    static bool inFront(const Transform3D& m, const LayerLook& look) {
        const Rect& b = look.bounds;
        for (const auto& [x, y] : std::array<std::pair<double, double>, 4>{
                 {{b.minX(), b.minY()}, {b.maxX(), b.minY()}, {b.maxX(), b.maxY()}, {b.minX(), b.maxY()}}})
            if (!(m.apply(x, y, 0).w > 0)) return false;
        return true;
    }

    static bool facesUs(const QTransform& plane, const QTransform& toDevice) {
        return (plane.determinant() > 0) == (toDevice.determinant() > 0);
    }

    void own(const Layer& l, const LayerLook& look, const QTransform& plane, double alpha) {
        p.setTransform(contentMap(look) * plane);
        p.setOpacity(alpha);
        drawShadow(p, l, look);
        // An opaque picture that fills the bounds hides the background: it is not drawn.
        const bool covered = l.contents() && !look.fading && !l.contents()->hasAlphaChannel() &&
                             l.contentsGravity() != Layer::Gravity::center;
        if (!covered && l.backgroundPattern())
            p.fillPath(roundedBounds(look), *l.backgroundPattern());
        else if (!covered && look.background.alpha() > 0)
            p.fillPath(roundedBounds(look), look.background);
        if (look.fading) {
            drawPicture(p, look.fading->first, l, look, 1 - look.fading->second);
            if (l.contents()) drawPicture(p, *l.contents(), l, look, look.fading->second);
        } else if (l.contents()) {
            drawPicture(p, *l.contents(), l, look, 1);
        }
        switch (l.kind()) {
        case Layer::Kind::text: drawText(p, l, look); break;
        case Layer::Kind::gradient: drawGradient(p, l, look); break;
        case Layer::Kind::shape: {
            // Shape paths are in the layer's own coordinates, y up.
            p.setTransform(plane);
            if (l.fill()) p.fillPath(l.path(), *l.fill());
            if (l.stroke()) {
                QPen pen(l.stroke()->colour, l.stroke()->width);
                pen.setCapStyle(l.stroke()->cap);
                p.strokePath(l.path(), pen);
            }
            break;
        }
        default: break;
        }
    }

    void border(const LayerLook& look, const QTransform& plane, double alpha) {
        if (!(look.borderWidth > 0) || look.borderColour.alpha() == 0) return;
        p.setTransform(contentMap(look) * plane);
        p.setOpacity(alpha);
        // Inside the bounds, as wide as asked: a pen along the line half its width in.
        QPen pen(look.borderColour, look.borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.strokePath(roundedBounds(look, look.borderWidth / 2), pen);
    }

    void below(const Layer& l, const LayerLook& look, const Transform3D& m, const QTransform& toDevice,
               const QTransform& plane, double alpha, bool visible) {
        if (l.sublayers().empty()) return;
        const Transform3D sub = forSublayers(l, look);
        const Transform3D childBase = sub.then(m);
        std::vector<const Layer*> order;
        for (const LayerRef& s : l.sublayers()) order.push_back(s.get());
        if (l.preserves3D()) {
            // Back to front by the depth of each sublayer's anchor in this layer's space.
            std::vector<std::pair<double, const Layer*>> byDepth;
            for (const Layer* s : order) {
                const LayerLook sl = s->presented(now);
                const Point a = anchorIn(sl, s->anchorPoint());
                const Transformed t = toParent(sl, s->anchorPoint()).then(sub).apply(a.x, a.y, 0);
                byDepth.emplace_back(t.w != 0 ? t.z / t.w : t.z, s);
            }
            std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = byDepth[i].second;
        }
        if (!l.masksToBounds() || !visible) {
            for (const Layer* s : order) layer(*s, childBase, toDevice, alpha);
            return;
        }
        // A clip through a projective map costs more than all the rest of a card: sublayers that lie
        // inside the rounded bounds, or only fill them, are drawn without one.
        const QPainterPath shape = roundedBounds(look);
        std::vector<Inside> how;
        for (const Layer* s : order) how.push_back(inside(*s, l, look, shape));
        if (std::find(how.begin(), how.end(), Inside::no) == how.end()) {
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (how[i] == Inside::whole) {
                    layer(*order[i], childBase, toDevice, alpha);
                } else {
                    const LayerLook sl = order[i]->presented(now);
                    p.setTransform(contentMap(look) * plane);
                    p.setOpacity(alpha * std::clamp(sl.opacity, 0.0, 1.0));
                    p.fillPath(shape, sl.background);
                }
            }
            return;
        }
        p.save();
        p.setTransform(contentMap(look) * plane);
        p.setClipPath(shape, Qt::IntersectClip);
        for (const Layer* s : order) layer(*s, childBase, toDevice, alpha);
        p.restore();
    }

    enum class Inside { whole, filling, no };

    // How a sublayer stands in its parent's rounded bounds (`shape`, content coordinates): wholly
    // inside them, filling them with its background alone, or reaching out (it needs the clip).
    Inside inside(const Layer& s, const Layer& parent, const LayerLook& look, const QPainterPath& shape) const {
        if (s.isHidden()) return Inside::whole;
        const LayerLook sl = s.presented(now);
        if (!(sl.opacity > 0)) return Inside::whole;
        if (!s.sublayers().empty() || s.mask() || !(sl.transform == Transform3D::identity()) ||
            !(look.sublayerTransform == Transform3D::identity()) || s.shadow().opacity > 0 || parent.preserves3D())
            return Inside::no;
        const Rect f = sl.frame(s.anchorPoint());
        const QRectF r(f.origin.x - look.bounds.origin.x, look.bounds.origin.y + look.bounds.size.height - f.maxY(),
                       f.size.width, f.size.height);
        const bool fills = std::abs(r.x()) < 1e-9 && std::abs(r.y()) < 1e-9 &&
                           std::abs(r.width() - look.bounds.size.width) < 1e-9 &&
                           std::abs(r.height() - look.bounds.size.height) < 1e-9;
        if (fills && s.kind() == Layer::Kind::plain && !s.contents() && !s.backgroundPattern() && !(sl.borderWidth > 0) &&
            !sl.fading)
            return Inside::filling;
        return shape.contains(r) ? Inside::whole : Inside::no;
    }

    static QSize canvasSize(const Layer& l, const LayerLook& look) {
        return QSize(int(std::ceil(look.bounds.size.width * l.contentsScale())),
                     int(std::ceil(look.bounds.size.height * l.contentsScale())));
    }

    // The layer, its sublayers and border in a picture of its bounds at its contents scale, kept only
    // where its mask is opaque.
    QImage drawnAlone(const Layer& l, const LayerLook& look) {
        const double scale = l.contentsScale();
        QImage canvas(canvasSize(l, look), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter q(&canvas);
            q.setRenderHints(p.renderHints());
            Painter inner{q, now};
            // The canvas is the layer's bounds at its contents scale, y down.
            const QTransform onCanvas(scale, 0, 0, -scale, -look.bounds.origin.x * scale,
                                      (look.bounds.origin.y + look.bounds.size.height) * scale);
            LayerLook self = look;
            self.opacity = 1;
            const QTransform selfPlane = onCanvas;
            inner.own(l, self, selfPlane, 1);
            inner.below(l, self, Transform3D::identity(), onCanvas, selfPlane, 1, true);
            inner.border(self, selfPlane, 1);
            q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            inner.layer(*l.mask(), Transform3D::identity(), onCanvas, 1);
        }
        return canvas;
    }

    // A masked layer is drawn through a picture of its own.
    void masked(const Layer& l, const LayerLook& look, const Transform3D& m, const QTransform& toDevice, double alpha) {
        if (!inFront(m, look) || !(look.bounds.size.width > 0) || !(look.bounds.size.height > 0)) return;
        const QTransform plane = LayerPainter::planeMap(m) * toDevice;
        if (!l.isDoubleSided() && !facesUs(plane, toDevice)) return;
        // Kept from an earlier frame while the layer draws the same; a fade or sublayers (which may
        // change on their own) are drawn afresh.
        const auto version = l.drawingVersion();
        const bool keeps = l.sublayers().empty() && l.drawsStill(now) && l.mask()->drawsStill(now);
        const QImage* kept = keeps ? l.keptPicture(version) : nullptr;
        QImage made;
        if (!kept || kept->size() != canvasSize(l, look)) {
            made = drawnAlone(l, look);
            if (keeps) l.keepPicture(made, version);
        }
        const QImage& canvas = made.isNull() ? *kept : made;
        p.setTransform(contentMap(look) * plane);
        p.setOpacity(alpha);
        p.drawImage(QRectF(0, 0, look.bounds.size.width, look.bounds.size.height), canvas);
    }
};

}  // namespace

QTransform LayerPainter::planeMap(const Transform3D& m) {
    return QTransform(m.m11, m.m12, m.m14, m.m21, m.m22, m.m24, m.m41, m.m42, m.m44);
}

Transform3D LayerPainter::toRoot(const Layer& layer, double now) {
    const LayerLook look = layer.presented(now);
    Transform3D m = toParent(look, layer.anchorPoint());
    for (const Layer* parent = layer.superlayer(); parent; parent = parent->superlayer()) {
        const LayerLook pl = parent->presented(now);
        m = m.then(forSublayers(*parent, pl)).then(toParent(pl, parent->anchorPoint()));
    }
    return m;
}

std::array<Point, 4> LayerPainter::corners(const Layer& layer, double now) {
    const LayerLook look = layer.presented(now);
    const Transform3D m = toRoot(layer, now);
    const Rect& b = look.bounds;
    std::array<Point, 4> out;
    const std::array<std::pair<double, double>, 4> at{{{b.minX(), b.minY()}, {b.maxX(), b.minY()}, {b.maxX(), b.maxY()}, {b.minX(), b.maxY()}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Transformed t = m.apply(at[i].first, at[i].second, 0);
        out[i] = {t.x / t.w, t.y / t.w};
    }
    return out;
}

void LayerPainter::paint(QPainter& painter, const Layer& root, double height, double now) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter{painter, now}.layer(root, Transform3D::identity(), QTransform(1, 0, 0, -1, 0, height), painter.opacity());
    painter.restore();
}

}  // namespace ulv
