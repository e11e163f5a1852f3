// The tour's spotlight over one screen: the screen dimmed around a rounded hole at what the card
// talks about, and a pulsing ring around the hole. Clicks pass through it to the windows beneath.
// Where no compositing manager blends translucent windows, the dim is drawn opaque through a shape
// of fine lines, one in every three rows, that lets the screen show between them, and the hole is
// cut out of that shape, so what lies in the hole shows untouched.
#pragma once

#include <QRectF>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace ulv {

class SpotlightView : public QWidget {
public:
    static constexpr double cornerRadius = 14;
    static constexpr double dimAlpha = 0.18;

    // `dim`: whether the screen is dimmed around the hole (not with increased contrast). `blends`:
    // whether translucent drawing blends with what lies beneath.
    SpotlightView(bool dim, bool blends, QWidget* parent = nullptr);

    bool dims() const { return dim_; }
    // The ring is 3 pixels wide, 5 when nothing is dimmed.
    double ringWidth() const { return dim_ ? 3 : 5; }
    std::optional<QRectF> hole() const { return hole_; }
    void setHole(std::optional<QRectF> hole);
    // Whether the ring pulses now.
    bool pulses() const;
    double ringOpacity() const { return ringOpacity_; }
    // Of every this many rows of the screen one is drawn dark where nothing blends.
    static constexpr int veilRows = 3;

    // The part of the view that is drawn, without a compositor: the veil less the hole, and the ring.
    QRegion shape() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateRing();
    void updateShape();

    bool dim_;
    bool blends_;
    std::optional<QRectF> hole_;
    double ringOpacity_ = 1;
    QVariantAnimation* pulse_ = nullptr;
};

// The window that holds a spotlight view over one screen's whole frame: above ordinary windows,
// outside the window manager's care, on every desktop, and transparent to input.
class SpotlightPanel : public QWidget {
public:
    SpotlightPanel(bool dim, bool blends, const QRect& screenFrame);
    SpotlightView* view() const { return view_; }

private:
    SpotlightView* view_;
};

}  // namespace ulv
