// The veil over every screen while a box is drawn, and the box itself: one window per monitor above
// every other, which takes the clicks that land on it (a click ends the box and never reaches the
// window below), tinted where a compositing manager blends and drawn over the screen's picture taken
// as the box begins where none does; a compositing manager that comes or goes while it shows has
// it made again the other way, the box going on. While it shows, the box follows the pointer from
// the anchor sixty times a second, within the usable area of the anchor's screen. Main thread only.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace ulv {
class Timer;
}

namespace ulv::zentrel {

class VeilPanel;

class DrawOverlay {
public:
    struct Finished {
        Rect box;     // top-left coordinates
        Rect bounds;  // the usable area of the anchor's screen, top-left coordinates
        friend bool operator==(const Finished&, const Finished&) = default;
    };

    DrawOverlay();
    ~DrawOverlay();
    DrawOverlay(const DrawOverlay&) = delete;
    DrawOverlay& operator=(const DrawOverlay&) = delete;

    // A click on the veil, with any button on any screen; the veil is already gone.
    std::function<void()> onCancelled;
    // Whether the box's keys are still held; asked at every tick.
    std::function<bool()> keysAreDown;
    // The keys are no longer held.
    std::function<void()> onKeysGone;
    // The box has grown beyond 4 points, once a veil.
    std::function<void()> onDrawingBegan;

    // Shows the veil with its anchor at `at` (bottom-left coordinates, as the controller notes the
    // pointer) and starts following the pointer; nothing while a veil shows or without a screen.
    void show(Point at);
    // Takes the veil away and stops following.
    void hide();
    // Moves the box to the pointer; an unchanged box draws nothing unless `force`.
    void update(bool force);
    // Ends the veil: the box and its bounds when the box is usable, else none.
    std::optional<Finished> finish();
    // After a change of the displays: false when a veil showed and no screen holds its anchor any
    // more (the veil is gone), true otherwise; a veil whose anchor stays starts again from it.
    bool screensChanged();

    // The veil shows its panels.
    bool showsPanels() const { return !panels_.empty(); }
    // The box as last drawn and the bounds it is kept in, top-left coordinates.
    const Rect& box() const { return box_; }
    const Rect& bounds() const { return bounds_; }
    const Point& anchor() const { return anchor_; }
    // The veil's windows, one per screen, in the screens' order.
    std::vector<QWidget*> panels() const;
    // Whether the pointer is being followed.
    bool follows() const;

private:
    void tick();
    void clicked();
    void followCompositor();

    std::vector<std::unique_ptr<VeilPanel>> panels_;
    std::unique_ptr<Timer> timer_;
    Subscription compositor_;
    Point anchor_;
    Point anchorPoint_;
    Rect bounds_;
    Rect box_;
    bool drawingBegan_ = false;
    WeakSelf<DrawOverlay> self_{this};
};

}  // namespace ulv::zentrel
