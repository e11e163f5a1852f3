// What a person sees of a tour: one floating card beside the thing it talks about, and a spotlight
// over every screen with a hole around that thing. The layer owns the windows and places the card;
// the tour decides what to show and when. Coordinates are the window server's (top-left origin),
// which are Qt's too.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Tour/TourPlacement.h"
#include "CommonKit/Ui/Tour/TourCard.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ulv {

class CardView;
class SpotlightPanel;

class TourLayer {
public:
    struct ScreenArea {
        Rect frame;
        Rect visible;  // less what panels and docks keep
        friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
    };

    struct Seams {
        // The screens, the main one first.
        std::function<std::vector<ScreenArea>()> screens;
        // Whether translucent windows blend with what lies beneath (a compositing manager runs).
        std::function<bool()> blends;
        // Where nothing blends: the screen's picture of a frame as it shows now, which the spotlight
        // over it dims; a null image when there is none.
        std::function<QImage(const QRect& frame)> backdrop;
        // The sound of a step done.
        std::function<void()> sound;
        static Seams live();
    };

    // Where a card stands and what its arrow aims at (in the card's own coordinates).
    struct Placement {
        Point origin;
        std::optional<TourPlacement::Side> side;
        Point aim;
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    // The hole a target makes in the spotlight over a panel at `panelFrame`, in the panel's own
    // coordinates: the part of the target on it, grown by 10 on every side; none when the target
    // misses the panel or there is none.
    static std::optional<Rect> hole(const std::optional<Rect>& target, const Rect& panelFrame);
    // The card's place: beside the target on the first screen whose visible frame meets it (else the
    // first), or alone on the first screen: in the middle for the middle kinds, near the bottom for
    // the others.
    static Placement place(Size card, bool middle, const std::optional<Rect>& target, const std::vector<Rect>& avoiding,
                           const std::vector<ScreenArea>& screens);

    // Main thread only. Makes the card's window and one spotlight over each screen there is now,
    // and brings the spotlights to the front.
    explicit TourLayer(QColor accent, Seams seams = Seams::live());
    ~TourLayer();
    TourLayer(const TourLayer&) = delete;
    TourLayer& operator=(const TourLayer&) = delete;

    std::function<void()> onButton, onSkip, onLater;

    // Shows a new card pointing at the target and clear of the avoided frames.
    void show(const TourCard& card, const std::optional<Rect>& target, const std::vector<Rect>& avoiding);
    // Moves the holes and the card when the target or the avoided frames changed; nothing otherwise.
    void update(const std::optional<Rect>& target, const std::vector<Rect>& avoiding);
    // Takes every window off the screen.
    void hide();
    // The sound of a step done, unless interface sounds are off.
    void chime();

    const std::optional<TourCard>& card() const { return card_; }
    CardView* cardView() const;
    QWidget* cardPanel() const { return cardPanel_.get(); }
    const std::vector<std::unique_ptr<SpotlightPanel>>& dims() const { return dims_; }
    const std::optional<Rect>& target() const { return target_; }
    // How many times the card was placed: an update that changed nothing places it no more.
    int placements() const { return placements_; }

private:
    void placeHoles();
    void placeCard();

    Seams seams_;
    QColor accent_;
    bool blends_;
    std::unique_ptr<QWidget> cardPanel_;
    std::vector<std::unique_ptr<SpotlightPanel>> dims_;
    std::optional<TourCard> card_;
    std::optional<Rect> target_;
    std::vector<Rect> avoiding_;
    Size cardSize_;
    int placements_ = 0;
    WeakSelf<TourLayer> self_{this};
};

}  // namespace ulv
