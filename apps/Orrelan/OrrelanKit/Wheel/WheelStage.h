// The wheel as drawn: a dimmed screen, the cards standing on a tilted wheel seen in perspective, a
// caption of the front (or hovered) card's window, a label over the front card, and the row of
// waiting cards. It turns the model's layout and projection into layer transforms, shades and
// frames; what is shown, and when, is the wheel's to decide.
#pragma once

#include "CommonKit/Layers/Layer.h"
#include "OrrelanCore/Layout/Projection.h"
#include "OrrelanCore/Layout/WheelLayout.h"
#include "OrrelanCore/Pictures/PictureStore.h"
#include "OrrelanCore/Session/Session.h"
#include "OrrelanKit/Wheel/Card.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ulv::orrelan {

class WheelStage {
public:
    // A card caught wrapping round the wheel, with its group's and face's transforms as shown then.
    struct Wrapped {
        Card* card;
        Transform3D standing;
        Transform3D face;
    };
    // Each window's app icon.
    using Icons = std::function<std::optional<QImage>(const Window&)>;

    WheelStage();

    void setUp(const LayerRef& in, const Scene& scene, Size screen, double scale);
    std::optional<WheelLayout> build(const Session& session, bool iconsFade, const Icons& icons,
                                     const PictureStore<QImage>& pictures);
    Projection::Card projected(int card, std::optional<int> front, std::optional<int> pointed) const;
    std::optional<int> card(Point at, std::optional<int> front, std::optional<int> pointed, double wheelAngle) const;
    bool isMoving(std::optional<int> card) const;
    void paint(std::optional<int> front, std::optional<int> pointed, double wheelAngle, double duration);
    void showCaption(const Window& of, const std::optional<std::string>& label, std::optional<int> front,
                     std::optional<int> pointed, double wheelAngle);
    void placeLabel(std::optional<int> front, std::optional<int> pointed, double wheelAngle);
    void raiseLabel(std::optional<int> front, std::optional<int> pointed, double wheelAngle, bool animated);
    std::vector<Wrapped> wrapped(const std::vector<Session::Wrap>& wraps, const WheelLayout& layout);
    void exchange(int leaving, int joining, int place, bool flying, std::optional<int> front, std::optional<int> pointed,
                  double wheelAngle, const std::optional<Belt>& belt, double from, double to, bool reducesMotion);
    void animateWrap(const std::vector<Wrapped>& records, bool animated);
    void tearDown();

    // The face's border of a card by how it stands: colour and width.
    static std::pair<QColor, double> border(bool pointed, bool front, const std::optional<QColor>& outline);

    std::optional<WheelLayout> layout;
    std::optional<Projection> projection;
    std::vector<std::unique_ptr<Card>> cards;
    LayerRef tilt = Layer::make(Layer::Kind::transform);
    LayerRef axis = Layer::make(Layer::Kind::transform);
    LayerRef wheel = Layer::make(Layer::Kind::transform);
    LayerRef dim = Layer::make();
    LayerRef perspective = Layer::make();
    LayerRef caption = Layer::make(Layer::Kind::text);
    LayerRef cardLabel = Layer::make(Layer::Kind::text);
    LayerRef rowLayer = Layer::make();
    Size screen;
    double scale = 2;
    Scene scene = Scene::standard();

    // The row of waiting cards laid out over `duration` (0: at once).
    void layOutRow(const Belt& belt, double duration);

private:
    bool has(int card) const { return card >= 0 && static_cast<std::size_t>(card) < cards.size(); }
};

// The timing of the wheel's settling and row moves.
inline constexpr TimingCurve wheelCurve{0.2, 0.9, 0.3, 1.0};

}  // namespace ulv::orrelan
