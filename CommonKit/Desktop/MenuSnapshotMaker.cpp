// Walking Qt menus into snapshots and back to an item.
#include "CommonKit/Desktop/MenuSnapshotMaker.h"

#include "CommonKit/Desktop/ModifierFlags.h"
#include "Platform/MainLoop/MainThread.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace ulv::MenuSnapshotMaker {

namespace {

std::string text(const QString& s) { return s.toStdString(); }

// A section header is a separator that carries a title.
bool isHeader(const QAction* action) { return action->isSeparator() && !action->text().isEmpty(); }

std::vector<MenuSnapshot::Item> itemsOf(QMenu* menu) {
    std::vector<MenuSnapshot::Item> items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() && !isHeader(action)) {
            items.push_back(MenuSnapshot::Item::separatorItem());
            continue;
        }
        MenuSnapshot::Item item;
        QMenu* submenu = action->menu();
        if (submenu) Q_EMIT submenu->aboutToShow();
        item.enabled = action->isEnabled();
        // What follows a tab beside a shortcut is that shortcut written out; the item carries it apart.
        item.title = text(action->shortcut().isEmpty() ? action->text() : action->text().section(u'\t', 0, 0));
        item.checked = action->isCheckable() && action->isChecked();
        item.indent = 0;
        if (submenu) item.items = itemsOf(submenu);
        item.header = isHeader(action);
        QKeySequence shortcut = action->shortcut();
        if (!shortcut.isEmpty()) {
            QKeyCombination combination = shortcut[0];
            item.key = text(QKeySequence(combination.key()).toString().toLower());
            item.modifiers = modifierBits(static_cast<int>(combination.keyboardModifiers().toInt()));
        }
        item.hidden = !action->isVisible();
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

std::int64_t modifierBits(int qtModifiers) {
    return static_cast<std::int64_t>(ModifierFlags::eventFlags(Qt::KeyboardModifiers::fromInt(qtModifiers)));
}

MenuSnapshot snapshot(QMenu* of) {
    MainThread::assertOn();
    if (!of) return MenuSnapshot{};
    return MenuSnapshot(itemsOf(of));
}

bool choose(QMenu* in, const std::vector<std::int64_t>& at, const std::string& title) {
    MainThread::assertOn();
    if (!in || at.empty()) return false;
    QMenu* menu = in;
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        auto actions = menu->actions();
        if (at[i] < 0 || at[i] >= actions.size()) return false;
        QMenu* submenu = actions[at[i]]->menu();
        if (!submenu) return false;
        Q_EMIT submenu->aboutToShow();
        menu = submenu;
    }
    auto actions = menu->actions();
    const auto last = at.back();
    if (last < 0 || last >= actions.size()) return false;
    QAction* action = actions[last];
    if (text(action->text()) != title || !action->isEnabled()) return false;
    if (action->menu() || action->isSeparator()) return false;
    action->trigger();
    return true;
}

}  // namespace ulv::MenuSnapshotMaker
