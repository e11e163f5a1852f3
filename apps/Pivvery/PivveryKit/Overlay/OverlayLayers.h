// What one screen's overlay draws, as a small layer tree: a root as large as the screen, the
// highlight round the pointer (its only lasting sublayer), and a short-lived layer for each click
// ripple. The fades, the growth and the ripples are the layers' own animations; whatever shows the
// tree on the screen only paints what the layers present.
#pragma once

#include "PivveryKit/Settings/Settings.h"

#include "PivveryCore/Rules/Colour.h"

#include "CommonCore/Geometry/Geometry.h"
#include "CommonKit/Layers/Layer.h"

namespace ulv::pivvery {

// Main thread only. Points given are global (lower-left origin); inside, a position is the global one
// less the screen frame's lower-left corner.
class OverlayLayers {
public:
    // The animation keys.
    static constexpr const char* visibility = "visibility";
    static constexpr const char* rippling = "ripple";

    // `settings` outlives the layers; `frame` is the screen's, global.
    OverlayLayers(Settings& settings, const Rect& frame);

    const LayerRef& root() const { return root_; }
    const LayerRef& highlight() const { return highlight_; }
    bool highlightShown() const { return highlightShown_; }
    const Rect& frame() const { return frame_; }
    double scale() const { return scale_; }

    // The highlight's centre at the point, hidden outright when its square misses this screen.
    void moveHighlight(Point to);
    // The highlight's size, style and colour, and its opacity while shown, as the settings say now.
    void applySettings();
    // Fades in or out with the settings' times and curve, from what is on screen; at once when
    // `instantly`. Asking for the state it has changes nothing.
    void setHighlightShown(bool shown, bool instantly);
    // A ring of the colour that grows and fades at the point; none when it misses this screen. It
    // leaves the tree once its animation ended and the tree was pruned.
    void ripple(const Colour& colour, Point at);
    // Pixels per point of every layer, the ripples in flight too.
    void setScale(double scale);

    // The ripple's diameter for a highlight size.
    static double rippleDiameter(double highlightSize);

private:
    Settings& settings_;
    Rect frame_;
    LayerRef root_;
    LayerRef highlight_;
    bool highlightShown_ = false;
    double scale_ = 1;
};

}  // namespace ulv::pivvery
