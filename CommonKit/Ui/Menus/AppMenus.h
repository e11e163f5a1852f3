// A tool app's two menus and its status item: the status menu, filled afresh each time it opens, the
// menu the hub shows inside its own, filled afresh at each ask, and the item in the tray that shows the
// status menu. Both menus are filled by the app's one function, so they never differ.
#pragma once

#include <QMenu>

#include <functional>
#include <memory>
#include <string>

class QSystemTrayIcon;

namespace ulv {

class AppMenus {
public:
    using Fill = std::function<void(QMenu&)>;

    // `fill` is given a menu to clear and fill; the item, when made, shows the fallback symbol or title
    // unless the bundle has an icon of its own (see MenuBar::item).
    AppMenus(Fill fill, std::string fallbackSymbol, std::string fallbackTitle);
    ~AppMenus();
    AppMenus(const AppMenus&) = delete;
    AppMenus& operator=(const AppMenus&) = delete;

    // At launch: the status menu, filled at once so that its keys work before it first opens, and with
    // `withItem` the status item showing it.
    void launch(bool withItem = true);

    // The hub's menu: made at the first ask, so an app the hub never asks has none.
    QMenu* hubMenu();

    QMenu* statusMenu() const { return statusMenu_.get(); }
    // None before the launch, without an item, or after `end`.
    QSystemTrayIcon* item() const { return item_.get(); }

    // At the app's end: the item goes before the menu it shows, then the hub's menu.
    void end();

private:
    Fill fill_;
    std::string fallbackSymbol_;
    std::string fallbackTitle_;
    std::unique_ptr<QMenu> statusMenu_;
    std::unique_ptr<QMenu> hubMenu_;
    std::shared_ptr<QSystemTrayIcon> item_;
};

}  // namespace ulv
