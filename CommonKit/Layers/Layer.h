// A retained tree of layers, drawn by LayerPainter: geometry (bounds, position, anchor point, a 4 × 4
// transform with perspective and a transform for the sublayers), opacity, a picture, background,
// border and corner radius, masks, and the text, shape and gradient kinds. Coordinates have their
// origin at the bottom left, y up, as the wheel's figures are written; the painter flips them once.
// Animations live on a layer under keys; what it presents at a moment is its own value with its
// animations played over it. Main thread only.
#pragma once

#include "CommonKit/Layers/LayerAnimation.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ulv {

class Layer;
using LayerRef = std::shared_ptr<Layer>;

// Everything of a layer an animation can move, as one value: a layer's own state, and what it
// presents at a moment.
struct LayerLook {
    Rect bounds;
    Point position;
    Transform3D transform;
    Transform3D sublayerTransform;
    double opacity = 1;
    QColor background = Qt::transparent;
    QColor borderColour = Qt::black;
    double borderWidth = 0;
    double cornerRadius = 0;
    // The fade of the layer's picture under way: the picture it fades from and how far it is.
    std::optional<std::pair<QImage, double>> fading;
    // The layer's frame in its parent, for a layer whose transform is the identity.
    Rect frame(Point anchor) const;
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    enum class Kind { plain, transform, text, shape, gradient };
    // How a picture fills the bounds.
    enum class Gravity { resize, resizeAspectFill, center };

    static LayerRef make(Kind kind = Kind::plain);
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    Kind kind() const { return kind_; }
    // Whether the sublayers keep their depth (and are drawn back to front by it) rather than being
    // flattened into this layer's plane.
    bool preserves3D() const { return kind_ == Kind::transform; }

    // The tree. Adding a layer that has a parent moves it.
    void addSublayer(const LayerRef& layer);
    void insertSublayer(const LayerRef& layer, std::size_t at);
    void removeFromSuperlayer();
    void removeAllSublayers();
    const std::vector<LayerRef>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return parent_; }

    // Properties: setting one in a transaction with actions on animates it there (the key is the
    // property's name).
    const LayerLook& model() const { return model_; }
    void setBounds(const Rect& to);
    void setPosition(const Point& to);
    void setAnchorPoint(const Point& to);
    Point anchorPoint() const { return anchor_; }
    // Bounds and position from a frame in the parent (the transform is taken as the identity).
    void setFrame(const Rect& to);
    Rect frame() const { return model_.frame(anchor_); }
    void setTransform(const Transform3D& to);
    void setSublayerTransform(const Transform3D& to);
    void setOpacity(double to);
    void setHidden(bool to);
    bool isHidden() const { return hidden_; }
    void setBackground(const QColor& to);
    // A tiled picture behind the contents, drawn in place of the background colour.
    void setBackgroundPattern(const QBrush& to);
    const std::optional<QBrush>& backgroundPattern() const { return pattern_; }
    void setBorder(const QColor& colour, double width);
    void setCornerRadius(double to);
    void setMasksToBounds(bool to);
    bool masksToBounds() const { return masks_; }
    // Whether the back of the layer shows when it is turned away.
    void setDoubleSided(bool to);
    bool isDoubleSided() const { return doubleSided_; }

    void setContents(std::optional<QImage> to);
    const std::optional<QImage>& contents() const { return contents_; }
    void setContentsGravity(Gravity to);
    Gravity contentsGravity() const { return gravity_; }
    // Pixels per point of the picture and of drawn text.
    void setContentsScale(double to);
    double contentsScale() const { return contentsScale_; }

    // A layer whose opacity, in this layer's coordinates, masks this layer and its sublayers.
    void setMask(LayerRef to);
    const LayerRef& mask() const { return mask_; }

    struct Shadow {
        QColor colour = Qt::black;
        double opacity = 0;
        double radius = 3;
        Point offset{0, -3};
        friend bool operator==(const Shadow&, const Shadow&) = default;
    };
    void setShadow(const Shadow& to);
    const Shadow& shadow() const { return shadow_; }

    // Text layers: runs of text, each in its font and colour; a line break in a run starts a line.
    struct Run {
        QString text;
        QFont font;
        QColor colour = Qt::white;
        friend bool operator==(const Run&, const Run&) = default;
    };
    enum class Alignment { left, center, right };
    enum class Truncation { none, start, end };
    void setText(std::vector<Run> to);
    void setText(const QString& text, const QFont& font, const QColor& colour);
    const std::vector<Run>& text() const { return text_; }
    void setAlignment(Alignment to);
    Alignment alignment() const { return alignment_; }
    void setTruncation(Truncation to);
    Truncation truncation() const { return truncation_; }

    // Shape layers.
    struct Stroke {
        QColor colour = Qt::black;
        double width = 1;
        Qt::PenCapStyle cap = Qt::FlatCap;
        friend bool operator==(const Stroke&, const Stroke&) = default;
    };
    void setPath(const QPainterPath& to);
    const QPainterPath& path() const { return path_; }
    void setFill(std::optional<QColor> to);
    const std::optional<QColor>& fill() const { return fill_; }
    void setStroke(std::optional<Stroke> to);
    const std::optional<Stroke>& stroke() const { return stroke_; }

    // Gradient layers: colours at locations (spread evenly when missing) from a start point to an end
    // point, both in unit coordinates of the bounds.
    void setGradient(std::vector<QColor> colours, std::vector<double> locations, Point start, Point end);
    const std::vector<QColor>& gradientColours() const { return colours_; }
    const std::vector<double>& gradientLocations() const { return locations_; }
    Point gradientStart() const { return start_; }
    Point gradientEnd() const { return end_; }

    // Animations by key. Adding under a key that is taken replaces that animation; a begin time of 0
    // becomes now.
    void addAnimation(LayerAnimation animation, const std::string& key);
    const LayerAnimation* animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    // Whether an animation is still to play or playing at `now` (a finished one with a forwards
    // fill counts as done).
    bool isAnimating(double now) const;
    // Drops animations that have ended and fills no longer hold, in this layer and below, letting
    // their transactions complete.
    void prune(double now);

    // What the layer presents at `now`: its own values with its animations played over them.
    LayerLook presented(double now) const;
    // One property as presented; an unknown key path answers none.
    std::optional<LayerValue> presentedValue(const std::string& keyPath, double now) const;

    // Counts every change of any layer's state or animations, so a painter can tell that nothing
    // changed since it last painted.
    static std::uint64_t changes();

    // What the painter made of a masked layer alone, kept while nothing the layer or its mask draws
    // in its own plane changes (moves, turns and fades keep it).
    std::pair<std::uint64_t, std::uint64_t> drawingVersion() const;
    // Whether no animation playing at `now` changes what the layer draws in its own plane.
    bool drawsStill(double now) const;
    const QImage* keptPicture(std::pair<std::uint64_t, std::uint64_t> version) const;
    void keepPicture(QImage picture, std::pair<std::uint64_t, std::uint64_t> version) const;

    // What a painter keeps of the layer between frames (pictures of its plane at the sizes it was
    // drawn at); the layer only holds it, and lets it go with itself.
    struct PainterCache {
        virtual ~PainterCache() = default;
    };
    PainterCache* painterCache() const { return painterCache_.get(); }
    void setPainterCache(std::unique_ptr<PainterCache> cache) const { painterCache_ = std::move(cache); }

protected:
    explicit Layer(Kind kind) : kind_(kind) {}

private:
    struct Keyed {
        std::string key;
        LayerAnimation animation;
        std::shared_ptr<void> completion;  // the transaction that waits for it, if any
    };

    void changed();
    static bool movesOnly(const std::string& key);
    // Sets a property, adding the open transaction's implicit animation from what was presented.
    void animatedSet(const std::string& key, const LayerValue& from, const LayerValue& to);
    template <class Value>
    void set(const char* key, Value LayerLook::*field, const Value& to);
    std::optional<LayerValue> modelValue(const std::string& keyPath) const;

    Kind kind_;
    Layer* parent_ = nullptr;
    std::vector<LayerRef> sublayers_;
    LayerLook model_;
    Point anchor_{0.5, 0.5};
    bool hidden_ = false;
    bool masks_ = false;
    bool doubleSided_ = true;
    std::optional<QBrush> pattern_;
    std::optional<QImage> contents_;
    std::optional<QImage> fadeFrom_;
    Gravity gravity_ = Gravity::resize;
    double contentsScale_ = 1;
    LayerRef mask_;
    Shadow shadow_;
    std::vector<Run> text_;
    Alignment alignment_ = Alignment::left;
    Truncation truncation_ = Truncation::none;
    QPainterPath path_;
    std::optional<QColor> fill_;
    std::optional<Stroke> stroke_;
    std::vector<QColor> colours_;
    std::vector<double> locations_;
    Point start_{0.5, 0};
    Point end_{0.5, 1};
    std::vector<Keyed> animations_;
    std::uint64_t drawing_ = 0;
    mutable std::optional<std::pair<std::pair<std::uint64_t, std::uint64_t>, QImage>> kept_;
    mutable std::unique_ptr<PainterCache> painterCache_;
};

}  // namespace ulv
