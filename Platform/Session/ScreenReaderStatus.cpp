// The watch of the screen reader's status: the signal is taken only from the owner of the
// launcher's name, and a launcher that starts anew is asked again.
#include "Platform/Session/ScreenReaderStatus.h"

#include "Platform/MainLoop/MainThread.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

namespace ulv {

namespace {

const QString launcher = QStringLiteral("org.a11y.Bus");
const QString path = QStringLiteral("/org/a11y/bus");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString status = QStringLiteral("org.a11y.Status");
const QString enabled = QStringLiteral("ScreenReaderEnabled");

}  // namespace

// Lives on the main thread, so the bus hands it the launcher's signal and answers there.
class ScreenReaderReceiver : public QObject {
    Q_OBJECT
public:
    bool on = false;

    void start() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        // Matched on the name, the signal comes only from whoever owns it now.
        bus.connect(launcher, path, properties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        auto* owner = new QDBusServiceWatcher(launcher, bus,
                                              QDBusServiceWatcher::WatchForRegistration |
                                                  QDBusServiceWatcher::WatchForUnregistration,
                                              this);
        connect(owner, &QDBusServiceWatcher::serviceRegistered, this, [this] { ask(); });
        connect(owner, &QDBusServiceWatcher::serviceUnregistered, this, [this] { on = false; });
        ask();
    }

public Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
        if (interface != status) return;
        if (const auto it = changed.find(enabled); it != changed.end())
            on = it->typeId() == QMetaType::Bool && it->toBool();
        else if (invalidated.contains(enabled))
            ask();
    }

private:
    void ask() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage get = QDBusMessage::createMethodCall(launcher, path, properties, QStringLiteral("Get"));
        get << status << enabled;
        auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QDBusVariant> reply = *call;
            if (!reply.isError()) {
                const QVariant value = reply.value().variant();
                on = value.typeId() == QMetaType::Bool && value.toBool();
            }
            call->deleteLater();
        });
    }
};

bool ScreenReaderStatus::isOn() {
    MainThread::assertOn();
    static ScreenReaderReceiver* receiver = [] {
        auto* r = new ScreenReaderReceiver;
        r->start();
        return r;
    }();
    return receiver->on;
}

}  // namespace ulv

#include "ScreenReaderStatus.moc"
