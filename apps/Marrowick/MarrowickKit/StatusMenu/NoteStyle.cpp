// Drawing the status menu's notes.
#include "MarrowickKit/StatusMenu/NoteStyle.h"

#include "CommonKit/Ui/Look.h"
#include "MarrowickKit/StatusMenu/HubStatusMenu.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace ulv::marrowick {

namespace {

// The row an option draws, found by its text among the menu's rows.
const QAction* rowOf(const QWidget* widget, const QString& text) {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu) return nullptr;
    for (const QAction* action : menu->actions())
        if (action->text() == text && action->property(NoteStyle::attentionProperty).isValid()) return action;
    return nullptr;
}

// Where the note starts: the menu's own text margin, then the fixed tab.
int noteStart(const QStyleOptionMenuItem& item) { return item.rect.left() + HubStatusMenu::noteTab; }

}  // namespace

void NoteStyle::apply(QMenu& menu) {
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    auto* style = new NoteStyle(base);
    style->setParent(&menu);
    menu.setStyle(style);
}

void NoteStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const int tab = item ? item->text.indexOf(u'\t') : -1;
    const QAction* row = element == CE_MenuItem && tab >= 0 ? rowOf(widget, item->text) : nullptr;
    if (!row) return QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionMenuItem title(*item);
    title.text = item->text.left(tab);
    QProxyStyle::drawControl(element, &title, painter, widget);
    const bool selected = item->state.testFlag(State_Selected) && item->state.testFlag(State_Enabled);
    QColor colour = row->property(attentionProperty).toBool() ? Look::orange()
                    : selected                                ? item->palette.color(QPalette::HighlightedText)
                                                              : Look::secondaryLabel(widget);
    if (!item->state.testFlag(State_Enabled)) colour.setAlphaF(0.5f);
    painter->save();
    painter->setFont(Look::small());
    painter->setPen(colour);
    const QRect area(noteStart(*item), item->rect.top(), item->rect.right() - noteStart(*item), item->rect.height());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item->text.mid(tab + 1));
    painter->restore();
}

QSize NoteStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    QSize made = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const int tab = item ? item->text.indexOf(u'\t') : -1;
    if (type == CT_MenuItem && tab >= 0) {
        const int note = QFontMetrics(Look::small()).horizontalAdvance(item->text.mid(tab + 1));
        made.setWidth(std::max(made.width(), HubStatusMenu::noteTab + note + 24));
    }
    return made;
}

}  // namespace ulv::marrowick
