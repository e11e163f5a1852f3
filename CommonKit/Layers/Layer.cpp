// Layer state, the tree, and animations read by key.
#include "CommonKit/Layers/Layer.h"

#include "CommonKit/Layers/LayerTransaction.h"

#include <algorithm>
#include <functional>

namespace ulv {

namespace {

std::uint64_t changeCount = 0;

// Shared pointers made by the class alone, since its constructor is protected.
struct Made : Layer {
    explicit Made(Kind kind) : Layer(kind) {}
};

}  // namespace

Rect LayerLook::frame(Point anchor) const {
    return Rect(position.x - anchor.x * bounds.size.width, position.y - anchor.y * bounds.size.height,
                bounds.size.width, bounds.size.height);
}

LayerRef Layer::make(Kind kind) { return std::make_shared<Made>(kind); }

Layer::~Layer() {
    for (const LayerRef& s : sublayers_) s->parent_ = nullptr;
}

std::uint64_t Layer::changes() { return changeCount; }

void Layer::changed() {
    ++changeCount;
    ++drawing_;
}

bool Layer::movesOnly(const std::string& key) {
    return key == "position" || key == "transform" || key == "opacity" || key == "sublayerTransform";
}

std::pair<std::uint64_t, std::uint64_t> Layer::drawingVersion() const {
    return {drawing_, mask_ ? mask_->drawing_ : 0};
}

bool Layer::drawsStill(double now) const {
    const std::function<bool(const LayerAnimation&)> moves = [&](const LayerAnimation& a) {
        if (a.kind == LayerAnimation::Kind::group) return std::all_of(a.animations.begin(), a.animations.end(), moves);
        return a.kind != LayerAnimation::Kind::fade && movesOnly(a.keyPath.substr(0, a.keyPath.find('.')));
    };
    return std::all_of(animations_.begin(), animations_.end(),
                       [&](const Keyed& k) { return !k.animation.isRunning(now) || moves(k.animation); });
}

const QImage* Layer::keptPicture(std::pair<std::uint64_t, std::uint64_t> version) const {
    return kept_ && kept_->first == version ? &kept_->second : nullptr;
}

void Layer::keepPicture(QImage picture, std::pair<std::uint64_t, std::uint64_t> version) const {
    kept_ = {version, std::move(picture)};
}

void Layer::addSublayer(const LayerRef& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const LayerRef& layer, std::size_t at) {
    if (!layer || layer.get() == this) return;
    const LayerRef keep = layer;
    keep->removeFromSuperlayer();
    keep->parent_ = this;
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(std::min(at, sublayers_.size())), keep);
    changed();
}

void Layer::removeFromSuperlayer() {
    if (!parent_) return;
    auto& siblings = parent_->sublayers_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const LayerRef& l) { return l.get() == this; });
    parent_ = nullptr;
    changed();
    if (it != siblings.end()) siblings.erase(it);  // may release this layer: touch nothing after
}

void Layer::removeAllSublayers() {
    for (const LayerRef& s : sublayers_) s->parent_ = nullptr;
    sublayers_.clear();
    changed();
}

std::optional<LayerValue> Layer::modelValue(const std::string& keyPath) const {
    if (keyPath == "bounds") return model_.bounds;
    if (keyPath == "position") return model_.position;
    if (keyPath == "position.x") return model_.position.x;
    if (keyPath == "position.y") return model_.position.y;
    if (keyPath == "transform") return model_.transform;
    if (keyPath == "sublayerTransform") return model_.sublayerTransform;
    if (keyPath == "opacity") return model_.opacity;
    if (keyPath == "backgroundColor") return model_.background;
    if (keyPath == "borderColor") return model_.borderColour;
    if (keyPath == "borderWidth") return model_.borderWidth;
    if (keyPath == "cornerRadius") return model_.cornerRadius;
    return std::nullopt;
}

void Layer::animatedSet(const std::string& key, const LayerValue& from, const LayerValue& to) {
    // Moves, turns and fades leave what the layer draws in its own plane as it was.
    if (movesOnly(key))
        ++changeCount;
    else
        changed();
    if (from == to) return;
    const std::optional<LayerTransaction::Implicit> implicit = LayerTransaction::implicit();
    if (!implicit) return;
    LayerAnimation a = LayerAnimation::basic(key, from, to, implicit->duration);
    a.timing = implicit->timing;
    addAnimation(std::move(a), key);
}

template <class Value>
void Layer::set(const char* key, Value LayerLook::*field, const Value& to) {
    // Setting what a layer already holds, with nothing to animate, changes nothing: a caller that
    // restyles every layer on each frame costs no repainting of what stayed.
    if (model_.*field == to && !LayerTransaction::implicit()) return;
    const LayerValue from = *presentedValue(key, MediaClock::now());
    model_.*field = to;
    animatedSet(key, from, to);
}

void Layer::setBounds(const Rect& to) { set("bounds", &LayerLook::bounds, to); }

void Layer::setPosition(const Point& to) { set("position", &LayerLook::position, to); }


void Layer::setAnchorPoint(const Point& to) {
    anchor_ = to;
    changed();
}

void Layer::setFrame(const Rect& to) {
    const Rect r = to.standardized();
    setBounds(Rect(model_.bounds.origin, r.size));
    setPosition({r.origin.x + anchor_.x * r.size.width, r.origin.y + anchor_.y * r.size.height});
}

void Layer::setTransform(const Transform3D& to) { set("transform", &LayerLook::transform, to); }

void Layer::setSublayerTransform(const Transform3D& to) { set("sublayerTransform", &LayerLook::sublayerTransform, to); }

void Layer::setOpacity(double to) { set("opacity", &LayerLook::opacity, to); }

void Layer::setHidden(bool to) {
    hidden_ = to;
    changed();
}

void Layer::setBackground(const QColor& to) { set("backgroundColor", &LayerLook::background, to); }

void Layer::setBackgroundPattern(const QBrush& to) {
    pattern_ = to;
    changed();
}

void Layer::setBorder(const QColor& colour, double width) {
    set("borderColor", &LayerLook::borderColour, colour);
    set("borderWidth", &LayerLook::borderWidth, width);
}

void Layer::setCornerRadius(double to) {
    model_.cornerRadius = to;
    changed();
}

void Layer::setMasksToBounds(bool to) {
    masks_ = to;
    changed();
}

void Layer::setDoubleSided(bool to) {
    doubleSided_ = to;
    changed();
}

void Layer::setContents(std::optional<QImage> to) {
    contents_ = std::move(to);
    changed();
}

void Layer::setContentsGravity(Gravity to) {
    gravity_ = to;
    changed();
}

void Layer::setContentsScale(double to) {
    contentsScale_ = to > 0 ? to : 1;
    changed();
}

void Layer::setMask(LayerRef to) {
    mask_ = std::move(to);
    changed();
}

void Layer::setShadow(const Shadow& to) {
    shadow_ = to;
    changed();
}

void Layer::setText(std::vector<Run> to) {
    text_ = std::move(to);
    changed();
}

void Layer::setText(const QString& text, const QFont& font, const QColor& colour) {
    if (text.isEmpty()) return setText(std::vector<Run>{});
    setText(std::vector<Run>{{text, font, colour}});
}

void Layer::setAlignment(Alignment to) {
    alignment_ = to;
    changed();
}

void Layer::setTruncation(Truncation to) {
    truncation_ = to;
    changed();
}

void Layer::setPath(const QPainterPath& to) {
    path_ = to;
    changed();
}

void Layer::setFill(std::optional<QColor> to) {
    fill_ = to;
    changed();
}

void Layer::setStroke(std::optional<Stroke> to) {
    stroke_ = to;
    changed();
}

void Layer::setGradient(std::vector<QColor> colours, std::vector<double> locations, Point start, Point end) {
    colours_ = std::move(colours);
    locations_ = std::move(locations);
    start_ = start;
    end_ = end;
    changed();
}

void Layer::addAnimation(LayerAnimation animation, const std::string& key) {
    const double now = MediaClock::now();
    if (animation.beginTime == 0) animation.beginTime = now;
    if (animation.kind == LayerAnimation::Kind::fade) fadeFrom_ = contents_;
    removeAnimation(key);
    animations_.push_back({key, std::move(animation), LayerTransaction::completionToken()});
    changed();
}

const LayerAnimation* Layer::animation(const std::string& key) const {
    for (const Keyed& k : animations_)
        if (k.key == key) return &k.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const Keyed& k : animations_) keys.push_back(k.key);
    return keys;
}

void Layer::removeAnimation(const std::string& key) {
    const auto it = std::find_if(animations_.begin(), animations_.end(), [&](const Keyed& k) { return k.key == key; });
    if (it == animations_.end()) return;
    animations_.erase(it);
    changed();
}

void Layer::removeAllAnimations() {
    if (animations_.empty()) return;
    animations_.clear();
    changed();
}

bool Layer::isAnimating(double now) const {
    return std::any_of(animations_.begin(), animations_.end(),
                       [&](const Keyed& k) { return k.animation.isRunning(now); });
}

void Layer::prune(double now) {
    const auto ended = [&](const Keyed& k) {
        const LayerAnimation::Fill f = k.animation.fill;
        return !k.animation.isRunning(now) && f != LayerAnimation::Fill::forwards && f != LayerAnimation::Fill::both;
    };
    if (std::any_of(animations_.begin(), animations_.end(), ended)) {
        // Erasing may run a transaction's completion, which may change this layer: erase from a copy.
        std::vector<Keyed> kept;
        std::vector<Keyed> gone;
        for (Keyed& k : animations_) (ended(k) ? gone : kept).push_back(std::move(k));
        animations_ = std::move(kept);
        changed();
        gone.clear();
    }
    const std::vector<LayerRef> below = sublayers_;
    for (const LayerRef& s : below) s->prune(now);
    if (mask_) mask_->prune(now);
}

std::optional<LayerValue> Layer::presentedValue(const std::string& keyPath, double now) const {
    const std::optional<LayerValue> model = modelValue(keyPath);
    if (!model) return std::nullopt;
    LayerValue value = *model;
    for (const Keyed& k : animations_) value = k.animation.apply(keyPath, value, *model, now);
    return value;
}

LayerLook Layer::presented(double now) const {
    LayerLook look = model_;
    if (animations_.empty()) return look;
    look.bounds = std::get<Rect>(*presentedValue("bounds", now));
    look.position = std::get<Point>(*presentedValue("position", now));
    look.transform = std::get<Transform3D>(*presentedValue("transform", now));
    look.sublayerTransform = std::get<Transform3D>(*presentedValue("sublayerTransform", now));
    look.opacity = std::get<double>(*presentedValue("opacity", now));
    look.background = std::get<QColor>(*presentedValue("backgroundColor", now));
    look.borderColour = std::get<QColor>(*presentedValue("borderColor", now));
    look.borderWidth = std::get<double>(*presentedValue("borderWidth", now));
    for (const Keyed& k : animations_) {
        if (k.animation.kind != LayerAnimation::Kind::fade) continue;
        if (const std::optional<double> p = k.animation.progress(now); p && *p < 1)
            look.fading = {{fadeFrom_.value_or(QImage()), *p}};
    }
    return look;
}

}  // namespace ulv
