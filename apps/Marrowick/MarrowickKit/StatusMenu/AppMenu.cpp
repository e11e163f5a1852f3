// Filling an app's submenu from its snapshot and sending a choice back.
#include "MarrowickKit/StatusMenu/AppMenu.h"

#include "CommonKit/Desktop/MenuBar.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Ui/Menus/ActionItem.h"
#include "Platform/MainLoop/MainThread.h"

#include <QKeySequence>
#include <QMenu>

#include <algorithm>

namespace ulv::marrowick {

namespace {

// Nested submenus belong to the menu that shows them; emptying that menu takes them too.
void empty(QMenu& menu) {
    const auto actions = menu.actions();
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu()) {
            action->setMenu(nullptr);
            sub->deleteLater();
        }
        menu.removeAction(action);
        if (action->parent() == &menu) action->deleteLater();
    }
}

}  // namespace

AppMenu::AppMenu(ManagedApp app, HubMenu::Source source, QMenu& menu)
    : QObject(&menu), app_(std::move(app)), source_(std::move(source)), menu_(&menu) {
    QObject::connect(&menu, &QMenu::aboutToShow, this, [this] {
        rebuild();
        menuWillOpen();
    });
    QObject::connect(&menu, &QMenu::aboutToHide, this, [this] { menuDidClose(); });
}

void AppMenu::menuWillOpen() {
    MainThread::assertOn();
    openMenu_ = menu_;
}

void AppMenu::menuDidClose() {
    MainThread::assertOn();
    openMenu_ = nullptr;
}

void AppMenu::rebuild() {
    MainThread::assertOn();
    if (!menu_) return;
    empty(*menu_);
    const AppStatus status = source_.status(app_);
    if (status.menu) fill(*menu_, status.menu->items, {});
}

void AppMenu::indent(QAction& item, int level) {
    item.setProperty(indentProperty, level);
    // A menu here has no indentation of its own: the level shows as room before the title.
    if (level > 0) item.setText(QString(level * 3, u' ') + item.text());
}

int AppMenu::indentOf(const QAction& item) { return item.property(indentProperty).toInt(); }

QString AppMenu::shownText(const std::string& title) {
    QString text = QString::fromStdString(title);
    text.replace(u'&', QStringLiteral("&&"));
    text.replace(u'\t', u' ');
    return text;
}

QKeySequence AppMenu::keyOf(const MenuSnapshot::Item& item) {
    if (item.key.empty()) return {};
    const QKeySequence key = QKeySequence::fromString(QString::fromStdString(item.key).toUpper());
    if (key.isEmpty()) return {};
    const auto bits = static_cast<std::uint64_t>(std::max<std::int64_t>(item.modifiers, 0));
    return QKeySequence(QKeyCombination(ModifierFlags::fromEventFlags(bits), key[0].key()));
}

void AppMenu::fill(QMenu& menu, const std::vector<MenuSnapshot::Item>& items, const std::vector<std::int64_t>& path) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& entry = items[i];
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        if (entry.hidden) continue;
        if (path.empty() && entry.title == MenuBar::hubSettingsTitle()) continue;
        if (entry.header) {
            menu.addSection(shownText(entry.title));
            continue;
        }
        auto at = path;
        at.push_back(static_cast<std::int64_t>(i));
        QAction* item = nullptr;
        if (entry.items) {
            auto* sub = new QMenu(shownText(entry.title), &menu);
            fill(*sub, *entry.items, at);
            item = new QAction(shownText(entry.title), &menu);
            item->setMenu(sub);
        } else {
            // The app finds the item by its own title, so that is what goes back, never the shown text.
            item = new ActionItem({}, {}, [source = source_, app = app_, at, title = entry.title] {
                MainThread::assertOn();
                if (source.choose) source.choose(app, at, title);
            }, &menu);
            item->setText(shownText(entry.title));
        }
        MenuBar::hideSystemImage(*item);
        item->setEnabled(entry.enabled);
        if (const auto key = keyOf(entry); !key.isEmpty()) {
            item->setShortcut(key);
            // Shown as the app's key equivalent; pressed only while this menu has the keyboard.
            item->setShortcutContext(Qt::WidgetShortcut);
        }
        item->setCheckable(entry.checked);
        item->setChecked(entry.checked);
        indent(*item, static_cast<int>(std::clamp<std::int64_t>(entry.indent, 0, MenuSnapshot::mostIndent)));
        menu.addAction(item);
    }
}

}  // namespace ulv::marrowick
