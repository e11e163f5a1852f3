// Building the apps' rows of the hub's status menu, and keeping the apps' own menus.
#include "MarrowickKit/StatusMenu/HubStatusMenu.h"

#include "MarrowickKit/StatusMenu/NoteStyle.h"

#include "CommonKit/Desktop/MenuBar.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/Menus/ActionItem.h"
#include "Platform/MainLoop/MainThread.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace ulv::marrowick {

// Alt held alone swaps each row for its alternate, as long as the rows it knows are alive; Super, or
// Alt with another modifier, leaves the rows as they are. The menu has the keyboard while it shows, so
// the key events pass the application on their way to it.
class HubStatusMenu::AltWatch : public QObject {
public:
    explicit AltWatch(HubStatusMenu& menu) : menu_(menu) {
        if (qApp) qApp->installEventFilter(this);
    }
    ~AltWatch() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (const auto own = modifierOf(key->key())) {
                // The held set after this key: the raw state with the key's own modifier put in on a
                // press and taken out on a release, whichever state the platform reported with it.
                const Qt::KeyboardModifiers before = key->QInputEvent::modifiers();
                menu_.showAlternates(altAlone(event->type() == QEvent::KeyPress ? before | own : before & ~own));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static Qt::KeyboardModifiers modifierOf(int key) {
        switch (key) {
        case Qt::Key_Alt: return Qt::AltModifier;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R: return Qt::MetaModifier;
        case Qt::Key_Shift: return Qt::ShiftModifier;
        case Qt::Key_Control: return Qt::ControlModifier;
        case Qt::Key_AltGr: return Qt::GroupSwitchModifier;
        default: return Qt::NoModifier;
        }
    }
    HubStatusMenu& menu_;
};

bool HubStatusMenu::altAlone(Qt::KeyboardModifiers held) {
    return (held & ~Qt::KeypadModifier) == Qt::AltModifier;
}

HubStatusMenu::HubStatusMenu(Source source, std::function<void(const LogMessage&)> say)
    : source_(std::move(source)), say_(say ? std::move(say) : [](const LogMessage& message) { ulv::log(message); }),
      altWatch_(std::make_unique<AltWatch>(*this)) {}

HubStatusMenu::~HubStatusMenu() = default;

const HubMenuRows::Footer& HubStatusMenu::footerTitles() {
    static const HubMenuRows::Footer titles{std::string(MenuBar::settingsTitle), std::string(MenuBar::hubSettingsTitle()),
                                            std::string(MenuBar::quitTitle)};
    return titles;
}

std::vector<QAction*> HubStatusMenu::items() {
    MainThread::assertOn();
    delegates_.clear();
    alternates_.clear();
    std::vector<QAction*> all;
    for (const auto& app : source_.catalogue) {
        auto rows = this->rows(app);
        all.insert(all.end(), rows.begin(), rows.end());
    }
    showAlternates(altAlone(QGuiApplication::queryKeyboardModifiers()));
    return all;
}

std::vector<QAction*> HubStatusMenu::rows(const ManagedApp& app) {
    const AppStatus status = source_.status(app);
    const auto note = HubMenuRows::note(status.summary());
    const auto kind = HubMenuRows::kind(status.isOn(), status.menu, footerTitles());
    const QString name = AppMenu::shownText(app.name);
    QAction* first = nullptr;
    QAction* alternate = nullptr;
    switch (kind) {
    case HubMenuRow::submenu: {
        first = MenuBar::plain(app.name, nullptr);
        first->setText(name);
        // The submenu lives as long as its item; its delegate is the submenu's own child.
        auto* menu = new QMenu(name);
        QObject::connect(first, &QObject::destroyed, menu, &QObject::deleteLater);
        delegates_[app.bundleID] = new AppMenu(app, source_, *menu);
        first->setMenu(menu);
        break;
    }
    case HubMenuRow::settingsWithQuit: {
        first = new ActionItem({}, {}, [source = source_, app] { source.openSettings(app); });
        first->setText(name);
        alternate = new ActionItem({}, {}, [source = source_, app] { source.quit(app); });
        alternate->setText(AppMenu::shownText("Quit " + app.name));
        MenuBar::hideSystemImage(*alternate);
        break;
    }
    case HubMenuRow::launchOrQuit: {
        // What the app is at the moment of the choice decides, not what it was when the menu opened.
        first = new ActionItem({}, {}, [source = source_, app] {
            MainThread::assertOn();
            if (source.status(app).isOn())
                source.quit(app);
            else
                source.switchOn(app);
        });
        first->setText(AppMenu::shownText((status.isOn() ? "Quit " : "Launch ") + app.name));
        break;
    }
    }
    MenuBar::hideSystemImage(*first);
    const QString title = first->text();
    if (note) {
        // The note is the menu's second column, where the rows' notes line up.
        first->setText(title + u'\t' + AppMenu::shownText(*note));
        first->setToolTip(title + QStringLiteral(", ") + QString::fromStdString(*note));
        first->setProperty(NoteStyle::attentionProperty, status.needsAttention());
    } else {
        first->setToolTip(title);
    }
    first->setEnabled(status.isInstalled && status.quitting != AppStatus::Quitting::asked);
    std::vector<QAction*> made{first};
    if (alternate) {
        made.push_back(alternate);
        alternates_.emplace_back(first, alternate);
    }
    if (status.hasCrashed()) {
        QAction* report = new ActionItem("Show Crash Report", {}, [source = source_, app] { source.showCrashReport(app); });
        AppMenu::indent(*report, 1);
        made.push_back(report);
    }
    return made;
}

void HubStatusMenu::showAlternates(bool shown) {
    for (auto& [first, alternate] : alternates_) {
        if (!first || !alternate) continue;
        first->setVisible(!shown);
        alternate->setVisible(shown);
    }
}

std::optional<MenuSnapshot> HubStatusMenu::snapshot(const std::string& bundleID) const {
    const auto found = snapshots_.find(bundleID);
    if (found == snapshots_.end()) return std::nullopt;
    return found->second;
}

bool HubStatusMenu::took(const std::optional<MenuSnapshot>& snapshot, const ManagedApp& app) {
    MainThread::assertOn();
    const auto found = snapshots_.find(app.bundleID);
    if (found == snapshots_.end() ? !snapshot : snapshot && found->second == *snapshot) return false;
    if (found == snapshots_.end())
        say_(LogMessage("menu: ", app.name, "'s taken over the link (",
                        static_cast<std::int64_t>(snapshot ? snapshot->items.size() : 0), " items)"));
    if (snapshot)
        snapshots_.insert_or_assign(app.bundleID, *snapshot);
    else
        snapshots_.erase(found);
    refreshOpenMenu(app.bundleID);
    return true;
}

void HubStatusMenu::forget(const std::string& bundleID) {
    MainThread::assertOn();
    snapshots_.erase(bundleID);
}

void HubStatusMenu::refreshOpenMenu(const std::string& bundleID) {
    MainThread::assertOn();
    if (AppMenu* menu = delegate(bundleID); menu && menu->isOpen()) menu->rebuild();
}

AppMenu* HubStatusMenu::delegate(const std::string& bundleID) const {
    const auto found = delegates_.find(bundleID);
    return found == delegates_.end() ? nullptr : found->second.data();
}

}  // namespace ulv::marrowick
