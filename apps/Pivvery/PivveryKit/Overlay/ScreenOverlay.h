// The overlay of one screen: the highlight round the pointer and the click ripples, drawn from the
// screen's layers (OverlayLayers) in windows that never take a click or the focus, stand above every
// window on every desktop and are left out of taskbars and pagers. With a compositing manager it is
// one translucent window as large as the screen; without one, each layer shows in a small window
// shaped to what it paints, so nothing of the desktop is hidden.
#pragma once

#include "PivveryKit/Overlay/OverlayLayers.h"
#include "PivveryKit/Overlay/PointerOverlay.h"
#include "PivveryKit/Settings/Settings.h"

#include "CommonCore/Geometry/Geometry.h"

#include <QTimer>

#include <memory>
#include <vector>

namespace ulv::pivvery {

// Shows the layers on the screen as they present themselves at a moment.
class OverlaySurface {
public:
    virtual ~OverlaySurface() = default;
    // Brings what shows up to the layers at `now`, repainting only what changed.
    virtual void present(double now) = 0;
    // Stands above every window again.
    virtual void toFront() = 0;
};

// Main thread only. Paints only while something moves or fades: a display frame runs while an
// animation plays, and at rest nothing runs.
class ScreenOverlay final : public PointerOverlay {
public:
    // `frame` is the screen's, global and lower-left origin; `settings` outlives the overlay.
    ScreenOverlay(const Rect& frame, Settings& settings);
    ~ScreenOverlay() override;

    // One overlay per screen of the desktop now, main first.
    static std::vector<std::shared_ptr<PointerOverlay>> forEveryScreen(Settings& settings);

    void close() override;
    void applySettings() override;
    void moveHighlight(Point to) override;
    void setHighlightShown(bool shown, bool instantly) override;
    void ripple(const Colour& colour, Point at) override;

    const OverlayLayers& layers() const { return layers_; }
    bool blends() const { return blends_; }
    // Whether display frames run (only while an animation plays).
    bool playing() const { return link_.isActive(); }

private:
    // One display frame: ended animations let go, and the surface brought up to date.
    void frame();
    void refresh();

    OverlayLayers layers_;
    bool blends_;
    std::unique_ptr<OverlaySurface> surface_;
    QTimer link_;
    QMetaObject::Connection scaleWatch_;
};

}  // namespace ulv::pivvery
