// Reading animations at a moment: timing, fill, repeats, groups and additive values.
#include "CommonKit/Layers/LayerAnimation.h"

#include <algorithm>
#include <cmath>

namespace ulv {

namespace {

double lerp(double a, double b, double p) { return a + (b - a) * p; }

// The seconds played of the current repeat at `now`, after fill and reversing; none while the
// animation gives no value (before its begin without a backwards fill, after its end without a
// forwards one).
std::optional<double> elapsed(const LayerAnimation& a, double now) {
    const bool holdsBefore = a.fill == LayerAnimation::Fill::backwards || a.fill == LayerAnimation::Fill::both;
    const bool holdsAfter = a.fill == LayerAnimation::Fill::forwards || a.fill == LayerAnimation::Fill::both;
    double t = now - a.beginTime;
    if (t < 0) {
        if (!holdsBefore) return std::nullopt;
        t = 0;
    }
    if (!(a.duration > 0)) return holdsAfter || t <= 0 ? std::optional<double>(0.0) : std::nullopt;
    const double cycle = a.autoreverses ? 2 * a.duration : a.duration;
    if (t >= cycle * a.repeatCount) {
        if (!holdsAfter) return std::nullopt;
        return a.autoreverses ? 0 : a.duration;
    }
    const double s = std::fmod(t, cycle);
    // The way back reads the way out at the mirrored moment, so the timing curve runs backwards too.
    return s > a.duration ? cycle - s : s;
}

// A point's or a value's part a sub-path names ("position.y" of "position").
std::optional<double> partOf(const LayerValue& value, char part) {
    if (const Point* p = std::get_if<Point>(&value)) return part == 'x' ? p->x : p->y;
    return std::nullopt;
}

LayerValue withPart(LayerValue value, char part, double to) {
    if (Point* p = std::get_if<Point>(&value)) (part == 'x' ? p->x : p->y) = to;
    return value;
}

LayerValue played(const LayerAnimation& a, const LayerValue& base, const LayerValue& model, double progress) {
    if (a.kind == LayerAnimation::Kind::keyFrame) {
        if (a.values.empty()) return base;
        const std::size_t n = a.values.size();
        std::vector<double> times = a.keyTimes;
        if (times.size() != n) {
            times.clear();
            for (std::size_t i = 0; i < n; ++i) times.push_back(n == 1 ? 0 : double(i) / double(n - 1));
        }
        if (progress <= times.front()) return a.values.front();
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (progress >= times[i] && progress < times[i + 1]) {
                const double span = times[i + 1] - times[i];
                return mix(a.values[i], a.values[i + 1], span > 0 ? (progress - times[i]) / span : 1);
            }
        }
        return a.values.back();
    }
    const LayerValue from = a.from.value_or(a.additive ? LayerValue(base) : model);
    const LayerValue to = a.to.value_or(model);
    return mix(from, to, progress);
}

}  // namespace

LayerValue mix(const LayerValue& from, const LayerValue& to, double p) {
    if (from.index() != to.index()) return p < 1 ? from : to;
    if (const double* a = std::get_if<double>(&from)) return lerp(*a, std::get<double>(to), p);
    if (const Point* a = std::get_if<Point>(&from)) {
        const Point& b = std::get<Point>(to);
        return Point{lerp(a->x, b.x, p), lerp(a->y, b.y, p)};
    }
    if (const Rect* a = std::get_if<Rect>(&from)) {
        const Rect& b = std::get<Rect>(to);
        return Rect(lerp(a->origin.x, b.origin.x, p), lerp(a->origin.y, b.origin.y, p),
                    lerp(a->size.width, b.size.width, p), lerp(a->size.height, b.size.height, p));
    }
    if (const Transform3D* a = std::get_if<Transform3D>(&from)) {
        auto rowsA = a->rows();
        const auto rowsB = std::get<Transform3D>(to).rows();
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t j = 0; j < 4; ++j) rowsA[i][j] = lerp(rowsA[i][j], rowsB[i][j], p);
        return *Transform3D::fromRows(rowsA);
    }
    const QColor& a = std::get<QColor>(from);
    const QColor& b = std::get<QColor>(to);
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF(), p)), float(lerp(a.greenF(), b.greenF(), p)),
                            float(lerp(a.blueF(), b.blueF(), p)), float(lerp(a.alphaF(), b.alphaF(), p)));
}

LayerValue add(const LayerValue& base, const LayerValue& to) {
    if (base.index() != to.index()) return to;
    if (const double* a = std::get_if<double>(&base)) return *a + std::get<double>(to);
    if (const Point* a = std::get_if<Point>(&base)) {
        const Point& b = std::get<Point>(to);
        return Point{a->x + b.x, a->y + b.y};
    }
    if (const Rect* a = std::get_if<Rect>(&base)) {
        const Rect& b = std::get<Rect>(to);
        return Rect(a->origin.x + b.origin.x, a->origin.y + b.origin.y, a->size.width + b.size.width,
                    a->size.height + b.size.height);
    }
    if (const Transform3D* a = std::get_if<Transform3D>(&base)) return a->then(std::get<Transform3D>(to));
    return to;
}

double TimingCurve::at(double progress) const {
    const double x = std::clamp(progress, 0.0, 1.0);
    if ((x1 == y1 && x2 == y2) || x == 0 || x == 1) return x;
    // Solve x(s) = x by bisection on the curve's parameter, then read y(s): monotone in x for control
    // points inside the unit square, which every curve here has.
    auto bezier = [](double s, double p1, double p2) {
        const double r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1;
    for (int i = 0; i < 48; ++i) {
        const double mid = (lo + hi) * 0.5;
        (bezier(mid, x1, x2) < x ? lo : hi) = mid;
    }
    return bezier((lo + hi) * 0.5, y1, y2);
}

LayerAnimation LayerAnimation::basic(std::string keyPath, std::optional<LayerValue> from, std::optional<LayerValue> to,
                                     double duration) {
    LayerAnimation a;
    a.keyPath = std::move(keyPath);
    a.from = std::move(from);
    a.to = std::move(to);
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::keyFrames(std::string keyPath, std::vector<LayerValue> values,
                                         std::vector<double> keyTimes, double duration) {
    LayerAnimation a;
    a.kind = Kind::keyFrame;
    a.keyPath = std::move(keyPath);
    a.values = std::move(values);
    a.keyTimes = std::move(keyTimes);
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::group(std::vector<LayerAnimation> animations, double duration) {
    LayerAnimation a;
    a.kind = Kind::group;
    a.animations = std::move(animations);
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::fadeTransition(double duration) {
    LayerAnimation a;
    a.kind = Kind::fade;
    a.keyPath = "contents";
    a.duration = duration;
    return a;
}

std::optional<double> LayerAnimation::progress(double now) const {
    const std::optional<double> t = elapsed(*this, now);
    if (!t) return std::nullopt;
    return timing.at(duration > 0 ? *t / duration : 1);
}

bool LayerAnimation::touches(const std::string& path) const {
    if (kind == Kind::group)
        return std::any_of(animations.begin(), animations.end(), [&](const LayerAnimation& a) { return a.touches(path); });
    return keyPath == path || (keyPath.size() > path.size() && keyPath.compare(0, path.size(), path) == 0 &&
                               keyPath[path.size()] == '.');
}

LayerValue LayerAnimation::apply(const std::string& path, const LayerValue& base, const LayerValue& model,
                                 double now) const {
    if (kind == Kind::group) {
        const std::optional<double> t = elapsed(*this, now);
        if (!t) return base;
        LayerValue value = base;
        for (LayerAnimation child : animations) {
            child.beginTime += beginTime;
            value = child.apply(path, value, model, beginTime + *t);
        }
        return value;
    }
    if (kind == Kind::fade || !touches(path)) return base;
    const std::optional<double> p = progress(now);
    if (!p) return base;
    if (keyPath != path) {
        const char part = keyPath.back();
        const std::optional<double> basePart = partOf(base, part);
        const std::optional<double> modelPart = partOf(model, part);
        if (!basePart || !modelPart) return base;
        LayerValue v = played(*this, *basePart, *modelPart, *p);
        const double* d = std::get_if<double>(&v);
        if (!d) return base;
        return withPart(base, part, additive ? *basePart + *d : *d);
    }
    const LayerValue v = played(*this, base, model, *p);
    return additive ? add(base, v) : v;
}

}  // namespace ulv
