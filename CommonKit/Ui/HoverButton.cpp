// Restyling a hover button from its style, its hover state and its palette.
#include "CommonKit/Ui/HoverButton.h"

#include "Platform/MainLoop/MainThread.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ulv {

namespace {

constexpr double cornerRadius = 6;
constexpr double hoverShade = 0.1;  // the label colour's alpha behind a hovered image or plain button

// The small system font is two steps below the regular one, as the desktop's small labels are.
QFont smallFont() {
    QFont f = QApplication::font();
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 11.0 / 13.0));
    return f;
}

}  // namespace

HoverButton::HoverButton(Style style, QWidget* parent) : QPushButton(parent), style_(style) {
    MainThread::assertOn();
    setFlat(true);
    // Enter and leave events arrive whichever window is active.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    restyle();
}

void HoverButton::setLinkTitle(const std::string& title) {
    linkTitle_ = title;
    restyle();
}

void HoverButton::setHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    restyle();
}

void HoverButton::enterEvent(QEnterEvent* event) {
    setHovering(isEnabled());
    QPushButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event) {
    setHovering(false);
    QPushButton::leaveEvent(event);
}

void HoverButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) setHovering(false);
        restyle();  // the cursor follows the enabled state
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        restyle();
    }
    QPushButton::changeEvent(event);
}

void HoverButton::restyle() {
    QPalette p = palette();
    switch (style_) {
    case Style::link: {
        QFont f = smallFont();
        f.setUnderline(hovering_);
        setFont(f);
        p.setColor(QPalette::ButtonText, p.color(QPalette::Link));
        setText(QString::fromStdString(linkTitle_));
        break;
    }
    case Style::plain: {
        QFont f = QApplication::font();
        f.setUnderline(false);
        setFont(f);
        p.setColor(QPalette::ButtonText, hovering_ ? p.color(QPalette::WindowText) : p.color(QPalette::PlaceholderText));
        setText(QString::fromStdString(linkTitle_));
        break;
    }
    case Style::icon:
        setText(QString());
        break;
    }
    setPalette(p);
    if (style_ == Style::link && isEnabled()) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
    updateGeometry();
    update();
}

QSize HoverButton::sizeHint() const {
    // The intrinsic size of an ordinary button with the same content.
    QPushButton ordinary;
    ordinary.setFont(font());
    ordinary.setText(text());
    ordinary.setIcon(icon());
    ordinary.setIconSize(iconSize());
    const QSize intrinsic = ordinary.sizeHint();
    const int w = intrinsic.width();
    const int h = intrinsic.height();
    switch (style_) {
    case Style::link: return intrinsic;
    case Style::icon: return QSize(std::max(w + 8, 24), std::max(h + 6, 22));
    case Style::plain: return QSize(w + 16, std::max(h + 6, 24));
    }
    return intrinsic;
}

void HoverButton::paintEvent(QPaintEvent* event) {
    if (hovering_ && style_ != Style::link) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor shade = palette().color(QPalette::WindowText);
        shade.setAlphaF(hoverShade);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(path, shade);
    }
    QPushButton::paintEvent(event);
}

}  // namespace ulv
