// The rounded ring an outline draws, and the one-bit shape that keeps the panel to that ring.
#pragma once

#include <QColor>
#include <QRegion>
#include <QWidget>

namespace ulv {

// Main thread only.
class OutlineView : public QWidget {
public:
    static constexpr double lineWidth = 3;
    static constexpr double cornerRadius = 13.5;

    explicit OutlineView(QWidget* parent = nullptr);

    // The desktop's accent colour at first.
    QColor colour;

    // The ring as a region of a panel of that size: where there is no compositor to blend, the
    // panel is cut to it, so that it never shows a filled box.
    static QRegion ring(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ulv
