// The listener's live seams: the program's user defaults, the shared suite domain, the session bus,
// the application's quit and its key window.
#include "CommonKit/Life/ControlListener.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "CommonKit/Life/Termination.h"
#include "Platform/Bundle/MainBundle.h"

#include <QApplication>
#include <QWidget>

#include <ctime>

namespace ulv {

namespace {

// The standard user defaults live for the whole process; the seams only refer to them.
std::shared_ptr<SettingsStore> standardStore() {
    return std::shared_ptr<SettingsStore>(&UserDefaultsStore::standard(), [](SettingsStore*) {});
}

}  // namespace

ControlListener::Seams ControlListener::Seams::live() {
    Seams seams;
    seams.store = standardStore();
    seams.suite = std::make_shared<SuiteStatePreferences>();
    seams.bundleID = MainBundle::identifier();
    seams.appVersion = MainBundle::stringForKey("CFBundleShortVersionString").value_or("dev");
    seams.now = [] { return Date::now(); };
    seams.uptime = [] { return Uptime::now(); };
    seams.hear = [](const std::string& name, std::function<void(const std::optional<std::string>&)> handler) {
        return NotificationCenter::distributed().onMain(name, std::nullopt, [handler](const Notification& notification) {
            handler(notification.object);
        });
    };
    seams.post = [](const std::string& name, const std::optional<Plist::Dictionary>& userInfo) {
        std::optional<Plist> info;
        if (userInfo) info = Plist(*userInfo);
        NotificationCenter::distributed().post(Notification{name, std::nullopt, info});
    };
    seams.whenQuitting = [](std::function<void()> step) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, step);
    };
    seams.settingsWindowIsKey = [] {
        QWidget* key = QApplication::activeWindow();
        return key && key->windowRole() == QString::fromUtf8(Suite::settingsWindowIdentifier.data(),
                                                               static_cast<qsizetype>(Suite::settingsWindowIdentifier.size()));
    };
    seams.quitRestoring = [] { Termination::quitRestoring(); };
    seams.quitIsNotTheUsers = [] { return Termination::restoringAsked(); };
    return seams;
}

bool ControlListener::iconHidden() {
    return UserDefaultsStore::standard().boolean(ControlProtocol::Key::iconHidden, false);
}

void ControlListener::setIconHidden(bool hidden) {
    UserDefaultsStore::standard().set(Plist(hidden), ControlProtocol::Key::iconHidden);
}

}  // namespace ulv
