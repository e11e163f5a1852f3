// Drawing the tree: each layer's plane through its projective map, its background, picture, text,
// shape or gradient, its sublayers (clipped to its rounded bounds when it masks them), then its border.
#include "CommonKit/Layers/LayerPainter.h"

#include "CommonKit/Layers/PlaneMapper.h"
#include "Platform/MainLoop/SerialQueue.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEngine>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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

// The bounds filled: a square-cornered one as a rectangle, which the engine fills straight where a
// path goes through its rasterizer (a full-screen dim costs half as much).
void fillBounds(QPainter& p, const LayerLook& look, const QBrush& brush) {
    if (look.cornerRadius > 0)
        p.fillPath(roundedBounds(look), brush);
    else
        p.fillRect(QRectF(0, 0, look.bounds.size.width, look.bounds.size.height), brush);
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
        // A brush over the rounded bounds keeps the picture's edge smooth without a clip. An image
        // brush repeats: a picture smaller than the bounds fills only where it lands.
        QBrush brush(image);
        brush.setTransform(QTransform::fromScale(target.width() / image.width(), target.height() / image.height()) *
                           QTransform::fromTranslate(target.x(), target.y()));
        QPainterPath area = roundedBounds(look);
        if (!target.contains(QRectF(0, 0, look.bounds.size.width, look.bounds.size.height))) {
            QPainterPath landed;
            landed.addRect(target);
            area = area.intersected(landed);
        }
        p.fillPath(area, brush);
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

// The shadow as rings drawn through the painter's transform.
void drawShadowRings(QPainter& p, const Layer& layer, const LayerLook& look) {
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

// The image under the painter, drawn into directly where a plane is scaled, turned or tilted: the raster
// engine's own way through a projective map costs many times more per pixel.
struct Target {
    QImage* image = nullptr;
    // From the painter's coordinates, before any transform a layer sets, to the image's pixels.
    QTransform device;
    // Where the painter may draw (the region being repainted), in the image's pixels.
    std::vector<QRect> clips;
};

// Pictures of a layer's plane kept between frames, one per level: level k is drawn at 2^-k of the
// plane's full density, the one chosen being the smallest still as dense as the plane is on the
// screen, so that a far card is sampled from a picture near its size.
struct Kept : Layer::PainterCache {
    std::vector<double> key;
    std::map<int, QImage> levels;
    // Each level's part known to be opaque (its corners and edges aside), or empty.
    std::map<int, QRectF> opaque;
    std::vector<double> ringKey;
    std::map<int, QImage> rings;
    // A masked layer's picture and its halvings, with the rows that hold anything.
    std::map<int, std::pair<QImage, std::pair<int, int>>> halvings;
    std::vector<double> shadowKey;
    QImage shadow;
};

// Pictures built for one layer serve every layer that looks the same (cards of one size and look, the
// windows of one app, the same windows at the next opening): kept by everything they are drawn from,
// across frames, the least recently used let go past a cap. Painters on any thread share them.
class SharedPictures {
public:
    struct Picture {
        QImage image;
        // The part known to be opaque, or empty.
        QRectF opaque;
        // The rows that hold anything.
        std::pair<int, int> rows;
    };

    static SharedPictures& shared() {
        static SharedPictures pictures;
        return pictures;
    }

    std::optional<Picture> find(const std::vector<double>& key) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto at = index_.find(key);
        if (at == index_.end()) return std::nullopt;
        used_.splice(used_.begin(), used_, at->second);
        return at->second->second;
    }

    void keep(const std::vector<double>& key, const Picture& picture) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index_.count(key) || picture.image.sizeInBytes() > cap_) return;
        used_.emplace_front(key, picture);
        index_.emplace(key, used_.begin());
        bytes_ += picture.image.sizeInBytes();
        trim();
    }

    // The picture kept by `key`, made and kept where no layer has it yet; made for the one layer where
    // there is no key.
    Picture get(const std::optional<std::vector<double>>& key, const std::function<Picture()>& make) {
        if (key)
            if (std::optional<Picture> found = find(*key)) return *found;
        Picture made = make();
        if (key) keep(*key, made);
        return made;
    }

    void setCap(qsizetype bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        cap_ = std::max<qsizetype>(0, bytes);
        trim();
    }

    LayerPainter::Shared state() {
        std::lock_guard<std::mutex> lock(mutex_);
        return {used_.size(), bytes_, cap_};
    }

private:
    void trim() {
        while (bytes_ > cap_ && !used_.empty()) {
            bytes_ -= used_.back().second.image.sizeInBytes();
            index_.erase(used_.back().first);
            used_.pop_back();
        }
    }

    using Used = std::list<std::pair<std::vector<double>, Picture>>;
    std::mutex mutex_;
    Used used_;  // the most recently used first
    std::map<std::vector<double>, Used::iterator> index_;
    qsizetype bytes_ = 0;
    qsizetype cap_ = LayerPainter::sharedPicturesCap;
};

Kept& keptOf(const Layer& l) {
    if (auto* k = dynamic_cast<Kept*>(l.painterCache())) return *k;
    l.setPainterCache(std::make_unique<Kept>());
    return static_cast<Kept&>(*l.painterCache());
}

// The most pixels a plane's picture may have each way.
constexpr double largestSide = 4096;

// How many pixels of the image a point of a layer's bounds (content coordinates) spans where the
// layer is largest on it.
std::optional<double> densityOn(const QTransform& toImage, Size size) {
    const std::optional<std::array<QPointF, 4>> on = PlaneMapper::corners(QRectF(0, 0, size.width, size.height), toImage);
    if (!on) return std::nullopt;
    const std::array<QPointF, 4>& c = *on;
    const auto length = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    const double across = std::max(length(c[0], c[1]), length(c[3], c[2])) / size.width;
    const double down = std::max(length(c[0], c[3]), length(c[1], c[2])) / size.height;
    // A plane seen edge-on is squeezed one way only: the mean of the two keeps it sharp enough the
    // other way without sampling far-apart pixels across.
    return std::sqrt(across * down);
}

// The level whose density (full ÷ 2^level) is the smallest that is still at least `needed`.
int levelFor(double full, double needed) {
    int k = 0;
    while (k < 12 && full / std::ldexp(1.0, k + 1) >= needed) ++k;
    return k;
}

void append(std::vector<double>& key, const Transform3D& t) {
    key.insert(key.end(), {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41,
                           t.m42, t.m43, t.m44});
}

// Each channel on its own: the 64 bits of all four are more than a double holds exactly.
void append(std::vector<double>& key, const QColor& c) {
    const QRgba64 v = c.rgba64();
    key.insert(key.end(), {double(v.red()), double(v.green()), double(v.blue()), double(v.alpha())});
}

// An image's cache key, or -1 for none, in halves a double holds exactly.
void appendImage(std::vector<double>& key, const QImage* image) {
    const quint64 k = image ? quint64(image->cacheKey()) : ~quint64(0);
    key.insert(key.end(), {double(k >> 32), double(k & 0xffffffffu)});
}

// A shadow costs more than the rest of a pill (each ring is a stroke united with the shape): on a
// plane only moved or scaled it is drawn once into a picture of the layer's and copied after.
void drawShadow(QPainter& p, const Layer& layer, const LayerLook& look) {
    const Layer::Shadow& s = layer.shadow();
    if (!(s.opacity > 0)) return;
    const QTransform& t = p.transform();
    if (t.type() > QTransform::TxScale) return drawShadowRings(p, layer, look);
    const double scale = std::max(std::abs(t.m11()), std::abs(t.m22())) * p.device()->devicePixelRatioF();
    const double margin = s.radius + std::max(std::abs(s.offset.x), std::abs(s.offset.y)) + 1;
    const QRectF area(-margin, -margin, look.bounds.size.width + 2 * margin, look.bounds.size.height + 2 * margin);
    Kept& kept = keptOf(layer);
    std::vector<double> key{look.bounds.size.width, look.bounds.size.height, look.cornerRadius, s.opacity, s.radius,
                            s.offset.x, s.offset.y, scale};
    append(key, s.colour);
    if (key != kept.shadowKey || kept.shadow.isNull()) {
        kept.shadowKey = std::move(key);
        kept.shadow = QImage(std::max(1, int(std::ceil(area.width() * scale))), std::max(1, int(std::ceil(area.height() * scale))),
                             QImage::Format_ARGB32_Premultiplied);
        kept.shadow.fill(Qt::transparent);
        QPainter q(&kept.shadow);
        q.setRenderHints(p.renderHints());
        q.scale(scale, scale);
        q.translate(margin, margin);
        drawShadowRings(q, layer, look);
    }
    p.drawImage(area, kept.shadow);
}

// Mapped drawings of a large frame run together on a few threads: the target's rows are dealt out
// in stripes, and each thread takes the next stripe not yet taken and runs every drawing there in
// order, so that the picture is the one drawing them one after another would give. The painting
// thread takes stripes too: on a busy machine a helper that is not scheduled in time leaves its
// share to it rather than holding the frame up. A small frame (a ring, a ripple) is drawn on the
// painting thread alone, and the helpers are started only by the first large one, so that a program
// that never paints much holds no idle painting threads.
class Bands {
public:
    using Queued = std::vector<std::pair<QImage, PlaneMapper::Drawing>>;

    // Target pixels, in all the drawings reach, from which helpers gain more than waking them costs.
    static constexpr double spreadFrom = 256.0 * 256.0;

    static Bands& shared() {
        static Bands bands;
        return bands;
    }

    void run(const Target& target, Queued& drawings) {
        for (auto& [picture, drawing] : drawings) drawing.picture = &picture;
        const std::vector<std::vector<PlaneMapper::Hidden>> hidden = hiddenFrom(drawings);
        if (area(target, drawings) < spreadFrom) {
            for (std::size_t i = 0; i < drawings.size(); ++i)
                for (const QRect& clip : target.clips) PlaneMapper::draw(*target.image, clip, drawings[i].second, {0, 1}, hidden[i]);
            return;
        }
        const auto& workers = helpers();
        // A few stripes a thread, so that one scheduled late or given the busier rows holds no one up.
        const int stripes = 4 * int(workers.size() + 1);
        auto work = std::make_shared<Work>();
        work->take = [&target, &drawings, &hidden, stripes](int stripe) {
            for (std::size_t i = 0; i < drawings.size(); ++i)
                for (const QRect& clip : target.clips)
                    PlaneMapper::draw(*target.image, clip, drawings[i].second, {stripe, stripes}, hidden[i]);
        };
        // A helper that starts after every stripe is taken finds nothing to do and touches nothing
        // but the shared count.
        for (const auto& worker : workers) worker->async([work, stripes] { work->share(stripes); });
        work->share(stripes);
        std::unique_lock<std::mutex> lock(work->mutex);
        work->finished.wait(lock, [&] { return work->done == stripes; });
    }

private:
    // The target's pixels the drawings may touch, within where the painter may draw.
    static double area(const Target& target, const Queued& drawings) {
        double total = 0;
        for (const auto& queued : drawings)
            if (const auto reach = PlaneMapper::reach(queued.second))
                for (const QRect& clip : target.clips) {
                    const QRectF in = reach->intersected(QRectF(clip));
                    total += in.width() * in.height();
                }
        return total;
    }

    // For each drawing, what the opaque drawings after it cover of where it reaches: cards drawn
    // back to front leave most of those behind unseen.
    static std::vector<std::vector<PlaneMapper::Hidden>> hiddenFrom(const Queued& drawings) {
        std::vector<std::optional<PlaneMapper::Hidden>> hides;
        std::vector<std::optional<QRectF>> reaches;
        for (const auto& queued : drawings) {
            hides.push_back(PlaneMapper::hides(queued.second));
            reaches.push_back(PlaneMapper::reach(queued.second));
        }
        std::vector<std::vector<PlaneMapper::Hidden>> hidden(drawings.size());
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            if (!reaches[i]) continue;
            for (std::size_t j = i + 1; j < drawings.size(); ++j)
                if (hides[j] && reaches[j] && reaches[i]->intersects(*reaches[j])) hidden[i].push_back(*hides[j]);
        }
        return hidden;
    }

    struct Work {
        std::atomic<int> next{0};
        std::function<void(int)> take;
        std::mutex mutex;
        std::condition_variable finished;
        int done = 0;

        void share(int stripes) {
            for (int stripe = next++; stripe < stripes; stripe = next++) {
                take(stripe);
                std::lock_guard<std::mutex> lock(mutex);
                if (++done == stripes) finished.notify_all();
            }
        }
    };

    // Made at the first large frame, whichever thread paints it.
    const std::vector<std::unique_ptr<SerialQueue>>& helpers() {
        std::call_once(started_, [this] {
            // As many as the machine has cores for (a frame keeps gaining up to sixteen threads in all).
            const unsigned cores = std::thread::hardware_concurrency();
            const unsigned count = cores > 1 ? std::min(15u, cores - 1) : 0u;
            for (unsigned i = 0; i < count; ++i)
                workers_.push_back(std::make_unique<SerialQueue>("layers.paint." + std::to_string(i + 1)));
        });
        return workers_;
    }

    std::once_flag started_;
    std::vector<std::unique_ptr<SerialQueue>> workers_;
};

struct Painter {
    QPainter& p;
    double now;
    const Target* target = nullptr;
    Bands::Queued queued = {};

    // Runs the mapped drawings waiting, before the painter draws over them.
    void flush() {
        if (queued.empty()) return;
        Bands::shared().run(*target, queued);
        queued.clear();
    }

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
        if (visible && mapsFlat(l, look, plane, alpha)) return;
        if (visible) own(l, look, plane, alpha);
        below(l, look, m, toDevice, plane, alpha, visible);
        if (visible) border(look, plane, alpha);
    }

    // A scaled, turned or tilted plane drawn straight into the target: its picture (background, contents and
    // sublayers, without the border) made at the level its size on the screen asks for and kept while
    // nothing in it changes, mapped through the plane's projective map; a last sublayer that only
    // fills the bounds with a colour (a shade) laid over it as it is mapped; then the border, mapped
    // along the edges alone. False when the plane is drawn the engine's way.
    bool mapsFlat(const Layer& l, const LayerLook& look, const QTransform& plane, double alpha) {
        // A plane only moved is copied by the engine as fast as by anything.
        if (!target || (contentMap(look) * plane).type() < QTransform::TxScale) return false;
        const Size size = look.bounds.size;
        if (!(size.width > 0) || !(size.height > 0) || l.preserves3D() || l.shadow().opacity > 0) return false;
        if (!l.sublayers().empty() && !l.masksToBounds()) return false;
        if (!bodyStill(l)) return false;
        const Layer* shade = shadeOf(l, look);
        for (const LayerRef& s : l.sublayers())
            if (s.get() != shade && !treeStill(*s)) return false;
        const QTransform toImage = contentMap(look) * plane * target->device;
        const std::optional<double> needed = densityOn(toImage, size);
        if (!needed) return false;
        const double full = std::min(fullDensity(l, look), largestSide / std::max(size.width, size.height));
        const int level = levelFor(full, *needed);
        const double scale = full / std::ldexp(1.0, level);

        Kept& kept = keptOf(l);
        std::vector<double> key{double(l.drawingVersion().first), double(l.drawingVersion().second), full,
                                size.width, size.height, look.cornerRadius,
                                look.fading ? look.fading->second : -1.0};
        appendImage(key, look.fading ? &look.fading->first : nullptr);
        append(key, look.background);
        // The sublayers are drawn through it, and changing it counts as a move, not a new drawing.
        append(key, look.sublayerTransform);
        for (const LayerRef& s : l.sublayers())
            if (s.get() != shade) keyOf(*s, key);
        if (key != kept.key) {
            kept.key = std::move(key);
            kept.levels.clear();
            kept.opaque.clear();
        }
        QImage& body = kept.levels[level];
        if (body.isNull()) {
            const SharedPictures::Picture made = SharedPictures::shared().get(sharedKey(1, scale, l, look, false, shade), [&] {
                SharedPictures::Picture made{flatPicture(l, look, scale, shade, false), {}, {}};
                // Inside the rounded corners a plane with an opaque background or picture is opaque.
                const int in = int(std::ceil(look.cornerRadius * scale)) + 1;
                const QRect inner = made.image.rect().adjusted(in, in, -in, -in);
                if (!inner.isEmpty() && PlaneMapper::opaqueWithin(made.image, inner)) made.opaque = QRectF(inner);
                return made;
            });
            body = made.image;
            kept.opaque[level] = made.opaque;
        }

        const QTransform fromPicture = QTransform::fromScale(1 / scale, 1 / scale) * toImage;
        const QRectF whole(0, 0, size.width * scale, size.height * scale);
        unsigned tint = 0;
        if (shade) {
            const LayerLook sl = shade->presented(now);
            const int a = int(std::lround(std::clamp(sl.background.alphaF() * sl.opacity, 0.0, 1.0) * 255));
            tint = qPremultiply(qRgba(sl.background.red(), sl.background.green(), sl.background.blue(), a));
        }
        if (!mapped({&body, whole, whole, fromPicture, alpha, tint, kept.opaque[level]})) return false;

        if (!(look.borderWidth > 0) || look.borderColour.alpha() == 0) return true;
        std::vector<double> ringKey{look.borderWidth, look.cornerRadius, size.width, size.height, full};
        append(ringKey, look.borderColour);
        if (ringKey != kept.ringKey) {
            kept.ringKey = std::move(ringKey);
            kept.rings.clear();
        }
        QImage& ring = kept.rings[level];
        if (ring.isNull()) {
            // The ring's key is all it is drawn from.
            std::vector<double> share{2, scale, double(p.renderHints())};
            share.insert(share.end(), kept.ringKey.begin(), kept.ringKey.end());
            ring = SharedPictures::shared()
                       .get(share, [&] { return SharedPictures::Picture{flatPicture(l, look, scale, shade, true), {}, {}}; })
                       .image;
        }
        // Only the bands the border lies in: the top and bottom through the corners, and the sides
        // between them. Each target pixel belongs to one band by where it falls in the picture.
        const double band = std::ceil((std::max(look.cornerRadius, look.borderWidth) + 1) * scale) + 1;
        const double side = std::ceil((look.borderWidth + 1) * scale) + 1;
        const double w = whole.width(), h = whole.height();
        std::vector<QRectF> parts{whole};
        if (2 * band < h && 2 * side < w)
            parts = {QRectF(0, 0, w, band), QRectF(0, h - band, w, band), QRectF(0, band, side, h - 2 * band),
                     QRectF(w - side, band, side, h - 2 * band)};
        for (const QRectF& part : parts) mapped({&ring, whole, part, fromPicture, alpha, 0, {}});
        return true;
    }

    bool mapped(const PlaneMapper::Drawing& drawing) {
        if (!PlaneMapper::maps(drawing)) return false;
        queued.emplace_back(*drawing.picture, drawing);
        return true;
    }

    // How many pixels a point of the plane's full-size picture holds: its contents scale, or more
    // where its contents bring more.
    static double fullDensity(const Layer& l, const LayerLook& look) {
        double density = l.contentsScale();
        const std::optional<QImage>& contents = l.contents();
        if (contents && !contents->isNull() && l.contentsGravity() != Layer::Gravity::center) {
            const QRectF at = placed(contents->size(), look.bounds.size, l.contentsGravity(), l.contentsScale());
            if (at.width() > 0 && at.height() > 0)
                density = std::max({density, contents->width() / at.width(), contents->height() / at.height()});
        }
        return density;
    }

    // The plane's picture at `scale` pixels a point: without its border and shade, or (`ring`) its border alone.
    QImage flatPicture(const Layer& l, const LayerLook& look, double scale, const Layer* shade, bool ring) {
        const Size size = look.bounds.size;
        QImage canvas(std::max(1, int(std::ceil(size.width * scale))), std::max(1, int(std::ceil(size.height * scale))),
                      QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter q(&canvas);
        q.setRenderHints(p.renderHints());
        Painter inner{q, now};
        const QTransform onCanvas(scale, 0, 0, -scale, -look.bounds.origin.x * scale,
                                  (look.bounds.origin.y + size.height) * scale);
        LayerLook self = look;
        self.opacity = 1;
        if (ring) {
            inner.border(self, onCanvas, 1);
        } else {
            inner.own(l, self, onCanvas, 1);
            inner.below(l, self, Transform3D::identity(), onCanvas, onCanvas, 1, true, shade);
        }
        return canvas;
    }

    // Whether the layer's running animations leave what it draws in its plane as it is, its border
    // aside, and a fade of its picture (how far the fade is makes part of what the picture is kept by).
    bool bodyStill(const Layer& l) const {
        const std::function<bool(const LayerAnimation&)> keeps = [&](const LayerAnimation& a) {
            if (a.kind == LayerAnimation::Kind::group) return std::all_of(a.animations.begin(), a.animations.end(), keeps);
            if (a.kind == LayerAnimation::Kind::fade) return true;
            const std::string head = a.keyPath.substr(0, a.keyPath.find('.'));
            return head == "position" || head == "transform" || head == "opacity" || head == "sublayerTransform" ||
                   head == "borderColor" || head == "borderWidth";
        };
        for (const std::string& key : l.animationKeys()) {
            const LayerAnimation* a = l.animation(key);
            if (a && a->isRunning(now) && !keeps(*a)) return false;
        }
        return true;
    }

    bool treeStill(const Layer& l) const {
        if (!l.drawsStill(now) || (l.mask() && !l.mask()->drawsStill(now))) return false;
        return std::all_of(l.sublayers().begin(), l.sublayers().end(), [&](const LayerRef& s) { return treeStill(*s); });
    }

    // Everything of a sublayer that shows in its parent's picture.
    void keyOf(const Layer& l, std::vector<double>& key) const {
        const LayerLook look = l.presented(now);
        key.insert(key.end(), {double(l.drawingVersion().first), double(l.drawingVersion().second),
                               l.isHidden() ? 1.0 : 0.0, look.opacity, look.position.x, look.position.y,
                               look.bounds.origin.x, look.bounds.origin.y, look.bounds.size.width,
                               look.bounds.size.height, look.borderWidth, look.cornerRadius});
        append(key, look.transform);
        append(key, look.sublayerTransform);
        append(key, look.background);
        append(key, look.borderColour);
        for (const LayerRef& s : l.sublayers()) keyOf(*s, key);
        if (l.mask()) keyOf(*l.mask(), key);
        key.push_back(-1);
    }

    // Everything a layer draws in its own plane, its sublayers' (but `skip`) with where they stand,
    // and with `placed` where it stands itself and its border: what a picture of it is shared by. False
    // where something it draws is not told by numbers (a gradient brush for a pattern).
    bool lookKey(const Layer& l, const LayerLook& look, std::vector<double>& key, bool placed,
                 const Layer* skip = nullptr) const {
        const auto point = [&](Point at) { key.insert(key.end(), {at.x, at.y}); };
        const auto text = [&](const QString& t) {
            key.push_back(double(t.size()));
            for (const QChar c : t) key.push_back(c.unicode());
        };
        key.insert(key.end(), {double(l.kind()), double(l.masksToBounds()), double(l.isDoubleSided()),
                               double(l.contentsGravity()), l.contentsScale(), look.bounds.origin.x, look.bounds.origin.y,
                               look.bounds.size.width, look.bounds.size.height, look.cornerRadius});
        append(key, look.sublayerTransform);
        append(key, look.background);
        if (placed) {
            key.insert(key.end(), {l.isHidden() ? 1.0 : 0.0, look.opacity, look.borderWidth});
            point(look.position);
            point(l.anchorPoint());
            append(key, look.transform);
            append(key, look.borderColour);
        }
        key.push_back(look.fading ? look.fading->second : -1.0);
        appendImage(key, look.fading ? &look.fading->first : nullptr);
        appendImage(key, l.contents() ? &*l.contents() : nullptr);
        if (const std::optional<QBrush>& pattern = l.backgroundPattern()) {
            const Qt::BrushStyle style = pattern->style();
            if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern ||
                style == Qt::ConicalGradientPattern)
                return false;
            key.push_back(double(style));
            const QImage texture = style == Qt::TexturePattern ? pattern->textureImage() : QImage();
            appendImage(key, style == Qt::TexturePattern ? &texture : nullptr);
            append(key, pattern->color());
            const QTransform& t = pattern->transform();
            key.insert(key.end(), {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()});
        } else {
            key.push_back(-1);
        }
        const Layer::Shadow& s = l.shadow();
        key.insert(key.end(), {s.opacity, s.radius, s.offset.x, s.offset.y});
        append(key, s.colour);
        key.insert(key.end(), {double(l.alignment()), double(l.truncation()), double(l.text().size())});
        for (const Layer::Run& run : l.text()) {
            text(run.text);
            text(run.font.key());
            append(key, run.colour);
        }
        const QPainterPath& path = l.path();
        key.insert(key.end(), {double(path.fillRule()), double(path.elementCount())});
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            key.insert(key.end(), {double(e.type), e.x, e.y});
        }
        key.push_back(l.fill() ? 1.0 : 0.0);
        if (l.fill()) append(key, *l.fill());
        key.push_back(l.stroke() ? l.stroke()->width : -1.0);
        if (l.stroke()) {
            append(key, l.stroke()->colour);
            key.push_back(double(l.stroke()->cap));
        }
        key.insert(key.end(), {double(l.gradientColours().size()), double(l.gradientLocations().size())});
        for (const QColor& c : l.gradientColours()) append(key, c);
        key.insert(key.end(), l.gradientLocations().begin(), l.gradientLocations().end());
        point(l.gradientStart());
        point(l.gradientEnd());
        key.push_back(double(l.sublayers().size()));
        for (const LayerRef& sub : l.sublayers())
            if (sub.get() != skip && !lookKey(*sub, sub->presented(now), key, true)) return false;
        key.push_back(l.mask() ? 1.0 : 0.0);
        if (l.mask() && !lookKey(*l.mask(), l.mask()->presented(now), key, true)) return false;
        return true;
    }

    // What a shared picture is kept by: what it is (`what`), how it is drawn, and the look it is of;
    // none where that look cannot be told.
    std::optional<std::vector<double>> sharedKey(double what, double scale, const Layer& l, const LayerLook& look,
                                                 bool placed, const Layer* skip = nullptr) const {
        std::vector<double> key{what, scale, double(p.renderHints())};
        if (!lookKey(l, look, key, placed, skip)) return std::nullopt;
        // A key that is not a number would not be found again (nor ordered among the rest).
        if (std::any_of(key.begin(), key.end(), [](double v) { return std::isnan(v); })) return std::nullopt;
        return key;
    }

    // The last sublayer, when it only fills the bounds with a colour.
    const Layer* shadeOf(const Layer& l, const LayerLook& look) const {
        if (l.sublayers().empty()) return nullptr;
        const Layer& s = *l.sublayers().back();
        if (s.isHidden() || s.kind() != Layer::Kind::plain || !s.sublayers().empty() || s.mask() || s.contents() ||
            s.backgroundPattern() || s.shadow().opacity > 0 || !s.drawsStill(now))
            return nullptr;
        const LayerLook sl = s.presented(now);
        if (sl.borderWidth > 0 || sl.fading || !(sl.transform == Transform3D::identity())) return nullptr;
        const Rect f = sl.frame(s.anchorPoint());
        const Rect& b = look.bounds;
        const bool fills = std::abs(f.origin.x - b.origin.x) < 1e-9 && std::abs(f.origin.y - b.origin.y) < 1e-9 &&
                           std::abs(f.size.width - b.size.width) < 1e-9 && std::abs(f.size.height - b.size.height) < 1e-9;
        return fills ? &s : nullptr;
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
        // A layer that draws nothing of its own (a card's holder) keeps the mapped drawings waiting.
        const bool draws = l.shadow().opacity > 0 || l.backgroundPattern() || look.background.alpha() > 0 ||
                           l.contents() || look.fading || (l.kind() == Layer::Kind::text && !l.text().empty()) ||
                           (l.kind() == Layer::Kind::gradient && !l.gradientColours().empty()) ||
                           (l.kind() == Layer::Kind::shape && (l.fill() || l.stroke()));
        if (!draws) return;
        flush();
        p.setTransform(contentMap(look) * plane);
        p.setOpacity(alpha);
        drawShadow(p, l, look);
        // An opaque picture that fills the bounds hides the background: it is not drawn.
        const bool covered = l.contents() && !look.fading && !l.contents()->hasAlphaChannel() &&
                             l.contentsGravity() != Layer::Gravity::center;
        if (!covered && l.backgroundPattern())
            fillBounds(p, look, *l.backgroundPattern());
        else if (!covered && look.background.alpha() > 0)
            fillBounds(p, look, look.background);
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
        flush();
        p.setTransform(contentMap(look) * plane);
        p.setOpacity(alpha);
        // Inside the bounds, as wide as asked: a pen along the line half its width in.
        QPen pen(look.borderColour, look.borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.strokePath(roundedBounds(look, look.borderWidth / 2), pen);
    }

    // `skip`: a sublayer drawn another way (a shade laid over the plane's picture as it is mapped).
    void below(const Layer& l, const LayerLook& look, const Transform3D& m, const QTransform& toDevice,
               const QTransform& plane, double alpha, bool visible, const Layer* skip = nullptr) {
        if (l.sublayers().empty()) return;
        const Transform3D sub = forSublayers(l, look);
        const Transform3D childBase = sub.then(m);
        std::vector<const Layer*> order;
        for (const LayerRef& s : l.sublayers())
            if (s.get() != skip) order.push_back(s.get());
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
                    flush();
                    const LayerLook sl = order[i]->presented(now);
                    p.setTransform(contentMap(look) * plane);
                    p.setOpacity(alpha * std::clamp(sl.opacity, 0.0, 1.0));
                    p.fillPath(shape, sl.background);
                }
            }
            return;
        }
        // Under the painter's clip nothing is drawn past it: not even straight into the target.
        flush();
        const Target* direct = target;
        target = nullptr;
        p.save();
        p.setTransform(contentMap(look) * plane);
        p.setClipPath(shape, Qt::IntersectClip);
        for (const Layer* s : order) layer(*s, childBase, toDevice, alpha);
        p.restore();
        target = direct;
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

    // A masked layer's picture mapped straight into the target, from the halving of it nearest its
    // size on the screen, and only its rows that hold anything (a reflection fades out long before
    // its end).
    bool mapsPicture(const Layer& l, const LayerLook& look, const QTransform& plane, const QImage& canvas, bool keeps,
                     double alpha) {
        const QTransform toImage = contentMap(look) * plane * target->device;
        const std::optional<double> needed = densityOn(toImage, look.bounds.size);
        if (!needed) return false;
        const double full = l.contentsScale();
        int level = 0;
        const std::pair<QImage, std::pair<int, int>>* picture = nullptr;
        std::pair<QImage, std::pair<int, int>> once;
        if (keeps) {
            Kept& kept = keptOf(l);
            std::optional<std::optional<std::vector<double>>> share;
            const auto halving = [&](int k, const std::function<QImage()>& make) {
                if (!share) share = aloneKey(l, look);
                std::optional<std::vector<double>> key = *share;
                if (key) key->push_back(k);
                const SharedPictures::Picture made = SharedPictures::shared().get(key, [&] {
                    QImage picture = make();
                    return SharedPictures::Picture{picture, {}, rowsHolding(picture)};
                });
                // The layer's own picture stays the one its halvings are kept by (another layer's of
                // the same look may have taken its place among the shared).
                kept.halvings[k] = {k == 0 ? canvas : made.image, made.rows};
            };
            if (kept.halvings.empty() || kept.halvings.begin()->second.first.cacheKey() != canvas.cacheKey()) {
                kept.halvings.clear();
                halving(0, [&] { return canvas; });
            }
            level = levelFor(full, *needed);
            for (int k = 1; k <= level; ++k)
                if (!kept.halvings.count(k)) halving(k, [&] { return PlaneMapper::halved(kept.halvings[k - 1].first); });
            picture = &kept.halvings[level];
        } else {
            once = {canvas, {0, canvas.height()}};
            picture = &once;
        }
        const double scale = full / std::ldexp(1.0, level);
        const QRectF whole(0, 0, look.bounds.size.width * scale, look.bounds.size.height * scale);
        const auto [from, to] = picture->second;
        if (from >= to) return true;
        const QRectF part = whole.intersected(QRectF(0, from, whole.width(), to - from));
        return mapped({&picture->first, whole, part, QTransform::fromScale(1 / scale, 1 / scale) * toImage, alpha, 0, {}});
    }

    // What a masked layer's picture alone and its halvings are shared by: its look with its border and mask.
    std::optional<std::vector<double>> aloneKey(const Layer& l, const LayerLook& look) const {
        std::optional<std::vector<double>> key = sharedKey(3, l.contentsScale(), l, look, false);
        if (key) {
            key->push_back(look.borderWidth);
            append(*key, look.borderColour);
        }
        return key;
    }

    // The first row holding a pixel that is not transparent, and the row after the last.
    static std::pair<int, int> rowsHolding(const QImage& picture) {
        const auto holds = [&](int y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
            return std::any_of(row, row + picture.width(), [](std::uint32_t px) { return (px >> 24) != 0; });
        };
        int from = 0, to = picture.height();
        while (from < to && !holds(from)) ++from;
        while (to > from && !holds(to - 1)) --to;
        return {from, to};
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
            std::optional<std::vector<double>> share = keeps ? aloneKey(l, look) : std::nullopt;
            if (share) share->push_back(0);
            made = SharedPictures::shared()
                       .get(share, [&] {
                           QImage picture = drawnAlone(l, look);
                           return SharedPictures::Picture{picture, {}, rowsHolding(picture)};
                       })
                       .image;
            if (keeps) l.keepPicture(made, version);
        }
        const QImage& canvas = made.isNull() ? *kept : made;
        if (target && (contentMap(look) * plane).type() >= QTransform::TxScale &&
            mapsPicture(l, look, plane, canvas, keeps, alpha))
            return;
        flush();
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

namespace {

// The painter's image, when it paints on one of 32-bit pixels with nothing but the region being
// repainted to keep to.
std::optional<Target> directTarget(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    bool invertible = false;
    const QTransform toDevice = painter.worldTransform().inverted(&invertible) * painter.deviceTransform();
    if (!invertible || !PlaneMapper::canDrawOn(*image) || toDevice.type() > QTransform::TxScale) return std::nullopt;
    Target target{image, toDevice, {}};
    const QRegion system = engine->systemClip();
    if (system.isEmpty())
        target.clips.push_back(image->rect());
    else
        for (const QRect& r : system) target.clips.push_back(r);
    return target;
}

}  // namespace

LayerPainter::Shared LayerPainter::shared() { return SharedPictures::shared().state(); }

void LayerPainter::setSharedCap(qsizetype bytes) { SharedPictures::shared().setCap(bytes); }

void LayerPainter::paint(QPainter& painter, const Layer& root, double height, double now) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const std::optional<Target> target = directTarget(painter);
    Painter drawing{painter, now, target ? &*target : nullptr};
    drawing.layer(root, Transform3D::identity(), QTransform(1, 0, 0, -1, 0, height), painter.opacity());
    drawing.flush();
    painter.restore();
}

}  // namespace ulv
