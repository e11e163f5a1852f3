// Menu items over closures, with the system's images kept away until an item has its own.
#include "CommonKit/Ui/Menus/ActionItem.h"

#include "CommonKit/Desktop/MenuBar.h"

#include <QKeySequence>

namespace ulv {

ActionItem::ActionItem(const std::string& title, const std::string& key, std::function<void()> perform,
                       QObject* parent)
    : QAction(QString::fromStdString(title), parent), perform(std::move(perform)) {
    // The toolkit's Ctrl is the platform's menu shortcut modifier (it is Command where there is one).
    if (!key.empty()) setShortcut(QKeySequence(QStringLiteral("Ctrl+") + QString::fromStdString(key)));
    MenuBar::hideSystemImage(*this);
    QObject::connect(this, &QAction::triggered, this, [this] { run(); });
}

void ActionItem::setImage(const QIcon& image) {
    setIcon(image);
    setIconVisibleInMenu(true);
}

void ActionItem::run() {
    if (perform) perform();
}

}  // namespace ulv
