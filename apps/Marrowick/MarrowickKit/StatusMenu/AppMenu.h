// The submenu of one running app inside the hub's status menu: filled from the menu the app last
// sent, when the menu is about to show, and rebuilt at once while it is open and a new one arrives.
// A chosen item goes back to the app by its path and the title the app gave it.
#pragma once

#include "CommonCore/Desktop/MenuSnapshot.h"
#include "MarrowickKit/Neighbours/Neighbours.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QKeySequence;
class QMenu;

namespace ulv::marrowick {

class AppMenu : public QObject {
public:
    // Becomes the menu's child and fills it each time it is about to show.
    AppMenu(ManagedApp app, HubMenu::Source source, QMenu& menu);

    const ManagedApp& app() const { return app_; }
    bool isOpen() const { return !openMenu_.isNull(); }
    // Empties the menu and fills it from the app's menu as the hub now knows it.
    void rebuild();

    // A menu or item text as the app wrote it: never a mnemonic, never a shortcut column.
    static QString shownText(const std::string& title);
    // The key equivalent of an entry, none without a key; modifiers below 0 count as none.
    static QKeySequence keyOf(const MenuSnapshot::Item& item);
    // The item's indentation level, 0 to 15.
    static void indent(QAction& item, int level);
    static int indentOf(const QAction& item);
    static constexpr const char* indentProperty = "ulvIndent";

private:
    void menuWillOpen();
    void menuDidClose();
    void fill(QMenu& menu, const std::vector<MenuSnapshot::Item>& items, const std::vector<std::int64_t>& path);

    ManagedApp app_;
    HubMenu::Source source_;
    QPointer<QMenu> menu_;
    QPointer<QMenu> openMenu_;
};

}  // namespace ulv::marrowick
