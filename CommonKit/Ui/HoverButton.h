// The borderless button with a hover look: a text link, an image alone, or a quiet text button.
#pragma once

#include <QPushButton>
#include <QSize>

#include <string>

namespace ulv {

class HoverButton : public QPushButton {
public:
    enum class Style { link, icon, plain };

    explicit HoverButton(Style style, QWidget* parent = nullptr);

    Style style() const { return style_; }
    // The pointer is over the button while it is enabled.
    bool isHovering() const { return hovering_; }

    // The title of link and plain buttons; setting it restyles the button.
    const std::string& linkTitle() const { return linkTitle_; }
    void setLinkTitle(const std::string& title);

    // Measured from an ordinary button with the same content: a link keeps that size, an image
    // gets room around it, a plain button 16 points more width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovering(bool hovering);
    void restyle();

    Style style_;
    bool hovering_ = false;
    std::string linkTitle_;
};

}  // namespace ulv
