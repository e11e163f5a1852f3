// The small views every hub window is built from: the rounded panel, the separator, and pinning a
// view to the edges of another.
#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace ulv::marrowick {

// A rounded panel: without a colour the control background inside a thin separator-coloured border;
// with one, that colour faintly, without a border.
class Tinted : public QWidget {
public:
    explicit Tinted(std::optional<QColor> colour, QWidget* parent = nullptr);

    const std::optional<QColor>& colour() const { return colour_; }
    double cornerRadius() const { return colour_ ? 7 : 10; }
    double borderWidth() const { return colour_ ? 0 : 0.5; }
    // Read from the palette at each painting, so that a change of theme shows at once.
    QColor background() const;
    QColor border() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> colour_;
};

// A separator one pixel high that takes whatever width it is given.
class Hairline : public QWidget {
public:
    explicit Hairline(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {0, 1}; }
    QSize minimumSizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The separator colour of the palette the view draws with.
QColor separatorColour(const QWidget* in);

// Makes `view` a child of `container` filling it edge to edge, with no margins.
void pin(QWidget* view, QWidget* container);

}  // namespace ulv::marrowick
