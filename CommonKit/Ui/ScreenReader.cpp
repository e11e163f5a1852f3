// The accessibility bus launcher keeps the session's status: "ScreenReaderEnabled" of
// org.a11y.Status on /org/a11y/bus, which a screen reader sets as it starts.
#include "CommonKit/Ui/ScreenReader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace ulv::ScreenReader {

namespace {

// Long enough for a launcher that answers, short enough that a showing never waits long on a missing one.
constexpr int waitMs = 150;

}  // namespace

bool isOn() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                                      "Get");
    get << QString("org.a11y.Status") << QString("ScreenReaderEnabled");
    const QDBusMessage reply = bus.call(get, QDBus::Block, waitMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const QVariant value = reply.arguments().front().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

}  // namespace ulv::ScreenReader
