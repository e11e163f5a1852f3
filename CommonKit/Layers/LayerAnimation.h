// Animations of layer properties, read at any moment of the layers' media clock: basic ones from a
// value to another, key-frame ones through a list of values, groups of them, fades of a layer's
// picture, and additive ones that add to what the layer holds. Each lives under a key on its layer, by
// which later code finds, replaces or removes it.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/Transform3D.h"

#include <QColor>

#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulv {

// What an animated property holds: opacities and widths, points, rectangles, transforms, colours.
using LayerValue = std::variant<double, Point, Rect, Transform3D, QColor>;

// A value between two of the same kind: `progress` 0 gives `from`, 1 gives `to`. Transforms mix
// entry by entry, which is exact for the moves, scales and held rotations layers animate here.
LayerValue mix(const LayerValue& from, const LayerValue& to, double progress);
// `to` added on top of `base`: sums, and for transforms `to` applied after `base`.
LayerValue add(const LayerValue& base, const LayerValue& to);

// A cubic timing curve from (0, 0) to (1, 1) through two control points.
struct TimingCurve {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    static constexpr TimingCurve linear() { return {0, 0, 1, 1}; }
    static constexpr TimingCurve easeIn() { return {0.42, 0, 1, 1}; }
    static constexpr TimingCurve easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr TimingCurve easeInOut() { return {0.42, 0, 0.58, 1}; }

    // The curve's height where it has run `progress` (0 to 1) of its width.
    double at(double progress) const;
    friend bool operator==(const TimingCurve&, const TimingCurve&) = default;
};

struct LayerAnimation {
    enum class Kind { basic, keyFrame, group, fade };
    // Whether the animation holds its first value before it begins, its last after it ends.
    enum class Fill { removed, forwards, backwards, both };

    Kind kind = Kind::basic;
    std::string keyPath;  // "opacity", "transform", "position", "position.y", "bounds", …; none for a fade
    std::optional<LayerValue> from;  // basic; the layer's own value where missing
    std::optional<LayerValue> to;
    std::vector<LayerValue> values;  // key-frame
    std::vector<double> keyTimes;    // key-frame; spread evenly where missing
    std::vector<LayerAnimation> animations;  // group; their begin times count from the group's
    double beginTime = 0;  // on the media clock; 0 begins when the animation is added
    double duration = 0.25;
    double repeatCount = 1;  // `forever` never ends
    // Each repeat plays forwards and then back again along the same curve, so it lasts twice the
    // duration and ends where it began.
    bool autoreverses = false;
    Fill fill = Fill::removed;
    TimingCurve timing = TimingCurve::linear();
    bool additive = false;

    static constexpr double forever = std::numeric_limits<double>::infinity();

    static LayerAnimation basic(std::string keyPath, std::optional<LayerValue> from, std::optional<LayerValue> to,
                                double duration);
    static LayerAnimation keyFrames(std::string keyPath, std::vector<LayerValue> values, std::vector<double> keyTimes,
                                    double duration);
    static LayerAnimation group(std::vector<LayerAnimation> animations, double duration);
    // Cross-fades the layer's picture from what it showed when the fade was added.
    static LayerAnimation fadeTransition(double duration);

    // When it stops counting; `forever` for endless repeats.
    double endTime() const { return beginTime + duration * (autoreverses ? 2 : 1) * repeatCount; }
    // Whether it still plays at `now`, or has yet to.
    bool isRunning(double now) const { return now < endTime(); }
    // The local progress (0 to 1, timing applied) at `now`, or none while it gives no value.
    std::optional<double> progress(double now) const;
    // Whether this animation, or one in its group, animates the key path or a part of it.
    bool touches(const std::string& path) const;
    // The property at `now` as this animation leaves it, given what it held before.
    LayerValue apply(const std::string& path, const LayerValue& base, const LayerValue& model, double now) const;
};

}  // namespace ulv
