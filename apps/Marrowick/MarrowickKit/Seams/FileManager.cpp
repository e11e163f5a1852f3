// The file manager's "ShowItems" on the session bus, and the desktop's opener of folders.
#include "MarrowickKit/Seams/FileManager.h"

#include "Platform/MainLoop/MainThread.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include <filesystem>

namespace ulv::marrowick::FileManager {

void reveal(const std::string& file) {
    MainThread::assertOn();
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
        auto call = QDBusMessage::createMethodCall(service, path, service, "ShowItems");
        call << QStringList{QUrl::fromLocalFile(QString::fromStdString(file)).toString()} << QString();
        if (bus.send(call)) return;
    }
    openFolder(std::filesystem::path(file).parent_path().string());
}

void openFolder(const std::string& folder) {
    MainThread::assertOn();
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

}  // namespace ulv::marrowick::FileManager
