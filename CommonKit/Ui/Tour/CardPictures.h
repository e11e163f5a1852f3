// The pictures of tour cards: the check badge that says a step is done, and the waving hand of the
// greeting card. Both draw themselves, so that they can scale, tilt and move as they animate.
#pragma once

#include <QImage>
#include <QWidget>

namespace ulv {

// A green disc with a white check mark, `side` pixels across.
class CheckBadge : public QWidget {
public:
    explicit CheckBadge(int side, QWidget* parent = nullptr);
    int side() const { return side_; }
    // The pop's scale about the centre (1 at rest).
    void setScale(double scale);
    double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int side_;
    double scale_ = 1;
};

// The raised-hand character, cut to what it draws, which tilts, scales and hops about a point near
// its wrist.
class WaveHand : public QWidget {
public:
    explicit WaveHand(QWidget* parent = nullptr);
    const QImage& image() const { return image_; }

    // Radians, a scale, and a rise in pixels.
    void setPose(double rotation, double scale, double rise);
    double rotation() const { return rotation_; }

    // The character drawn at 64 into a bitmap of twice its size, cut to the pixels whose alpha is above
    // 0.02, at half the bitmap's pixel size; the whole bitmap when it drew nothing.
    static QImage makeImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    double rotation_ = 0;
    double scale_ = 1;
    double rise_ = 0;
};

}  // namespace ulv
