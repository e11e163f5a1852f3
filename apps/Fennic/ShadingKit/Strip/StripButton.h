// The buttons a strip draws itself: the three round window buttons, and the chevron and gear that
// light up softly while the pointer is over them.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include <string>

namespace ulv {

class StripButton : public QAbstractButton {
public:
    enum class Look {
        close,     // round, red
        minimize,  // round, amber
        zoom,      // round, green
        glyph,     // its text alone, with the hover highlight behind it
    };

    StripButton(Look look, const QString& text, QWidget* parent);

    Look look() const { return look_; }
    // The pointer is over the button.
    bool isHovered() const { return hovered_; }
    // The colour of its text and highlight: the strip's title colour.
    void setLabelColour(const QColor& colour);
    // Drawn as the suite's symbol of that name, at a point size, widened by a share; the text stays
    // for a name that is no symbol.
    void setSymbol(std::string name, double pointSize, double widening);
    bool showsSymbol() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    bool hovered_ = false;
    QColor label_;
    std::string symbol_;
    double symbolSize_ = 0;
    double widening_ = 1;
};

}  // namespace ulv
