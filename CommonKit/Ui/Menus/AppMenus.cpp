// Making, filling and ending a tool app's menus and status item.
#include "CommonKit/Ui/Menus/AppMenus.h"

#include "CommonKit/Ui/Menus/StatusItem.h"

#include <QSystemTrayIcon>

#include <utility>

namespace ulv {

AppMenus::AppMenus(Fill fill, std::string fallbackSymbol, std::string fallbackTitle)
    : fill_(std::move(fill)), fallbackSymbol_(std::move(fallbackSymbol)), fallbackTitle_(std::move(fallbackTitle)) {}

AppMenus::~AppMenus() { end(); }

void AppMenus::launch(bool withItem) {
    statusMenu_ = std::make_unique<QMenu>();
    // The menu is the connection's context, so the refill cannot outlive this, which owns the menu.
    QObject::connect(statusMenu_.get(), &QMenu::aboutToShow, statusMenu_.get(), [this] { fill_(*statusMenu_); });
    fill_(*statusMenu_);
    if (withItem) item_ = MenuBar::item(statusMenu_.get(), fallbackSymbol_, fallbackTitle_);
}

QMenu* AppMenus::hubMenu() {
    if (!hubMenu_) hubMenu_ = std::make_unique<QMenu>();
    fill_(*hubMenu_);
    return hubMenu_.get();
}

void AppMenus::end() {
    item_.reset();
    statusMenu_.reset();
    hubMenu_.reset();
}

}  // namespace ulv
