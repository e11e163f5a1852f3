// The overlay of one screen: the highlight around the pointer and the click ripples, each drawn in a
// small window of its own that never takes a click or the focus, stands above every window on every
// desktop and is left out of taskbars and pagers. With a compositing manager the windows are
// translucent; without one each is shaped to what it paints, so nothing of the desktop is hidden.
#pragma once

#include "PivveryKit/Overlay/PointerOverlay.h"
#include "PivveryKit/Settings/Settings.h"

#include "CommonCore/Geometry/Geometry.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace ulv::pivvery {

// A round mark in a click-through window, clipped to its screen. Positions are X's (top-left).
class MarkWindow : public QWidget {
public:
    enum class Look { ring, disc, ripple };
    MarkWindow(QRectF screen, bool blends);

    // What it draws: the look, the diameter, the colour, the line width, at the centre.
    void draw(Look look, double diameter, const QColor& colour, double lineWidth, QPointF centre);
    void setOpacityAndScale(double opacity, double scale);
    double opacity() const { return opacity_; }
    double scale() const { return scale_; }
    bool blends() const { return blends_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath outline(QPointF origin) const;
    void place();

    QRectF screen_;
    bool blends_;
    Look look_ = Look::ring;
    double diameter_ = 0;
    QColor colour_;
    double lineWidth_ = 0;
    QPointF centre_;
    double opacity_ = 0;
    double scale_ = 1;
};

// Main thread only.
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

    bool highlightShown() const { return shown_; }
    MarkWindow* highlight() const { return highlight_; }
    std::size_t ripples() const;

private:
    void redrawHighlight();

    Rect frame_;
    Settings& settings_;
    bool blends_;
    QPointer<MarkWindow> highlight_;
    std::optional<Point> centre_;  // the highlight's, global
    bool shown_ = false;
    QPointer<QVariantAnimation> fade_;
    std::vector<QPointer<MarkWindow>> ripples_;
};

}  // namespace ulv::pivvery
