// The tour's spotlight over one screen: the screen dimmed around a rounded hole at what the card
// talks about, and a pulsing ring around the hole. Clicks pass through it to the windows beneath.
// Where no compositing manager blends translucent windows, the dim is the screen's own picture,
// taken before the spotlight opens, drawn darker; the hole is cut out of the window's shape, so what
// lies in the hole shows live and untouched. Without a picture nothing is dimmed and only the ring shows.
#pragma once

#include <QImage>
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
    // Where nothing blends: the screen's picture under the view, from before it showed; a null image
    // when there is none.
    void setBackdrop(QImage backdrop);
    const QImage& backdrop() const { return backdrop_; }
    // Whether the screen around the hole is drawn darker: with blending, or over the screen's picture.
    bool veils() const { return dim_ && (blends_ || !backdrop_.isNull()); }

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
    QImage backdrop_;
    std::optional<QRectF> hole_;
    double ringOpacity_ = 1;
    QVariantAnimation* pulse_ = nullptr;
};

// The window that holds a spotlight view over one screen's whole frame: above ordinary windows,
// outside the window manager's care, on every desktop, and transparent to input.
class SpotlightPanel : public QWidget {
public:
    // `backdrop`: the screen's picture under `screenFrame` where nothing blends (see SpotlightView).
    SpotlightPanel(bool dim, bool blends, const QRect& screenFrame, QImage backdrop = {});
    SpotlightView* view() const { return view_; }

private:
    SpotlightView* view_;
};

}  // namespace ulv
