// How the status menu draws a row's note: in its second column, lined up a fixed distance from the
// row's start, in the small font, orange when the app needs attention and grey otherwise. The menus
// here have no text colours of their own, so the menu's style draws the note.
#pragma once

#include <QProxyStyle>

class QMenu;

namespace ulv::marrowick {

class NoteStyle : public QProxyStyle {
public:
    // The property a row carries when its note needs attention.
    static constexpr const char* attentionProperty = "noteAttention";

    // Gives the menu this style, owned by the menu.
    static void apply(QMenu& menu);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

private:
    using QProxyStyle::QProxyStyle;
};

}  // namespace ulv::marrowick
