// The footer's items and the main menu, as Qt actions.
#include "CommonKit/Ui/Menus/StatusMenu.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Ui/Menus/ActionItem.h"
#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Runtime/ProcessWide.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <memory>

namespace ulv::MenuBar {

namespace {

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Where the main menu's keys reach the focused text, as the responder chain would.
template <class Call>
void onFocusedText(Call call) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) call(line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus)) call(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) call(plain);
}

// Kept for the rest of the process, like the application's menu it stands for.
std::unique_ptr<QMenuBar>& mainMenu() {
    static ProcessWide<std::unique_ptr<QMenuBar>> menu;
    return *menu;
}

// The program's windows carry the main menu's keys; its menus do not.
bool carriesKeys(const QWidget* window) {
    return window->isWindow() && !qobject_cast<const QMenu*>(window) && !qobject_cast<const QMenuBar*>(window);
}

// Gives every window of the program, as it shows, the main menu's keys.
class CarryMainMenu : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && mainMenu()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (carriesKeys(widget))
                for (QMenu* menu : mainMenu()->findChildren<QMenu*>()) widget->addActions(menu->actions());
        }
        return false;
    }
};

}  // namespace

std::string_view hubSettingsTitle() { return Suite::hubSettingsItem; }

bool offersHubSettings() {
    MainThread::assertOn();
    const Seams& s = seams();
    if (s.isHub && s.isHub()) return false;
    return s.hubInstalled && s.hubInstalled();
}

QAction* plain(std::string_view title, std::function<void()> action, const std::string& keyEquivalent) {
    MainThread::assertOn();
    return new ActionItem(std::string(title), keyEquivalent, std::move(action));
}

QAction* hubSettingsItem(bool offered) {
    if (!offered) return nullptr;
    return plain(hubSettingsTitle(), [] { AppBasics::openHub(); });
}

std::vector<QAction*> footer(std::string_view settingsTitle, bool hubSettings, std::function<void()> open) {
    MainThread::assertOn();
    std::vector<QAction*> items;
    items.push_back(plain(settingsTitle, std::move(open), ","));
    if (QAction* hub = hubSettingsItem(hubSettings)) items.push_back(hub);
    items.push_back(plain(quitTitle, [] { QCoreApplication::quit(); }, "q"));
    return items;
}

void addFooter(QMenu& menu, std::function<void()> open) {
    for (QAction* item : footer(settingsTitle, offersHubSettings(), std::move(open))) {
        item->setParent(&menu);
        menu.addAction(item);
    }
}

void fillWindowToolMenu(QMenu& menu, const std::vector<QAction*>& items, std::function<void()> open) {
    MainThread::assertOn();
    menu.clear();
    if (!AccessibilityAccess::isGranted()) {
        menu.addAction(AccessibilityAccess::menuItem(&menu));
        menu.addSeparator();
    }
    for (QAction* item : items) {
        item->setParent(&menu);
        menu.addAction(item);
    }
    menu.addSeparator();
    addFooter(menu, std::move(open));
}

QMenuBar* installMainMenu(bool editing) {
    MainThread::assertOn();
    auto bar = std::make_unique<QMenuBar>();
    auto add = [&](QMenu* menu, QAction* item) {
        item->setParent(menu);
        item->setShortcutContext(Qt::ApplicationShortcut);
        menu->addAction(item);
        // An action's keys work only where it is added to a widget: the program's windows carry it.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (carriesKeys(window)) window->addAction(item);
    };
    QMenu* app = bar->addMenu(q(AppInfo::name()));
    add(app, plain("Quit " + AppInfo::name(), [] { QCoreApplication::quit(); }, "q"));
    QMenu* file = bar->addMenu("File");
    add(file, plain("Close Window", [] {
            if (QWidget* window = QApplication::activeWindow()) window->close();
        }, "w"));
    if (editing) {
        QMenu* edit = bar->addMenu("Edit");
        add(edit, plain("Undo", [] { onFocusedText([](auto* t) { t->undo(); }); }, "z"));
        add(edit, plain("Redo", [] { onFocusedText([](auto* t) { t->redo(); }); }, "Shift+Z"));
        edit->addSeparator();
        add(edit, plain("Cut", [] { onFocusedText([](auto* t) { t->cut(); }); }, "x"));
        add(edit, plain("Copy", [] { onFocusedText([](auto* t) { t->copy(); }); }, "c"));
        add(edit, plain("Paste", [] { onFocusedText([](auto* t) { t->paste(); }); }, "v"));
        add(edit, plain("Select All", [] { onFocusedText([](auto* t) { t->selectAll(); }); }, "a"));
    }
    mainMenu() = std::move(bar);
    static ProcessWide<CarryMainMenu> carrier;
    static const bool installed = (qApp->installEventFilter(carrier.get()), true);
    (void)installed;
    return mainMenu().get();
}

}  // namespace ulv::MenuBar
