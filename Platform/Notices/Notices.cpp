// Posting notices, and the user info's wire form.
#include "Platform/Notices/Notices.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/PropertyList/PropertyList.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

namespace ulv::Notices {

bool available() { return QDBusConnection::sessionBus().isConnected(); }

bool start() {
    MainThread::assertOn();
    bool up = available();
    // Runs the bus's queued start-up call (the one that lets delivery begin) and whatever else waits.
    QCoreApplication::processEvents();
    return up;
}

bool post(const std::string& name, const std::optional<std::string>& object,
          const std::optional<Plist>& userInfo) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto message = QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface),
                                              QString::fromLatin1(member));
    auto bytes = userInfoBytes(userInfo);
    message << QString::fromStdString(name) << QString::fromStdString(object.value_or(std::string()))
            << QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return bus.send(message);
}

std::vector<std::uint8_t> userInfoBytes(const std::optional<Plist>& userInfo) {
    if (!userInfo) return {};
    return PropertyList::writeBinary(*userInfo);
}

std::optional<Plist> userInfoFromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    auto value = PropertyList::read(bytes, userInfoLimits);
    if (!value || !value->isDictionary()) return std::nullopt;
    return value;
}

}  // namespace ulv::Notices
