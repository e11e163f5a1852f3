// The watch's bus matches and the reading of each signal that reaches it; and the watch of the
// screen reader's status, whose signal is taken only from the owner of the launcher's name, and
// whose launcher is asked again when it starts anew.
// Qt 6.4's moc cannot parse the C++20 standard headers; it needs only the receiver's declaration.
#ifndef Q_MOC_RUN
#include "Platform/Session/SessionWatch.h"
#include "Platform/Session/ScreenReaderStatus.h"

#include "Platform/MainLoop/MainThread.h"

#include <unistd.h>
#endif

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace ulv {

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString a11yLauncher = QStringLiteral("org.a11y.Bus");
const QString a11yPath = QStringLiteral("/org/a11y/bus");
const QString a11yStatus = QStringLiteral("org.a11y.Status");
const QString a11yEnabled = QStringLiteral("ScreenReaderEnabled");
// A missing or stuck login manager must not hold the main thread up.
constexpr int callLimitMs = 500;

// This program's session object, or an empty path when the login manager cannot name one.
QString sessionPath(const QDBusConnection& bus) {
    if (!bus.isConnected()) return {};
    auto byPid = QDBusMessage::createMethodCall(login1, managerPath, managerInterface, QStringLiteral("GetSessionByPID"));
    byPid << static_cast<uint>(::getpid());
    QDBusMessage reply = bus.call(byPid, QDBus::Block, callLimitMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        // A program started outside a session (from a service) still belongs to the user's display session.
        auto automatic = QDBusMessage::createMethodCall(login1, managerPath, managerInterface, QStringLiteral("GetSession"));
        automatic << QStringLiteral("auto");
        reply = bus.call(automatic, QDBus::Block, callLimitMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    }
    return qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
}

std::optional<bool> sessionFlag(const QString& property) {
    QDBusConnection bus = QDBusConnection::systemBus();
    QString path = sessionPath(bus);
    if (path.isEmpty()) return std::nullopt;
    auto get = QDBusMessage::createMethodCall(login1, path, propertiesInterface, QStringLiteral("Get"));
    get << sessionInterface << property;
    QDBusMessage reply = bus.call(get, QDBus::Block, callLimitMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

}  // namespace

// Lives on the main thread, so the connections hand it each matching signal there.
class SessionReceiver : public QObject {
    Q_OBJECT
public:
    explicit SessionReceiver(std::function<void(SessionWatch::Event)> handler) : handler_(std::move(handler)) {}

    void start() {
        QDBusConnection system = QDBusConnection::systemBus();
        if (system.isConnected() && system.interface() && system.interface()->isServiceRegistered(login1)) {
            bool sleep = system.connect(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                                        SLOT(prepareForSleep(bool)));
            bool shutdown = system.connect(login1, managerPath, managerInterface, QStringLiteral("PrepareForShutdown"),
                                           this, SLOT(prepareForShutdown(bool)));
            session_ = sessionPath(system);
            if (!session_.isEmpty()) {
                system.connect(login1, session_, sessionInterface, QStringLiteral("Lock"), this, SLOT(lock()));
                system.connect(login1, session_, sessionInterface, QStringLiteral("Unlock"), this, SLOT(unlock()));
                system.connect(login1, session_, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                               SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
            }
            login_ = sleep && shutdown;
        }
        QDBusConnection session = QDBusConnection::sessionBus();
        if (session.isConnected()) {
            session.connect(QString(), screenSaverPath, screenSaver, QStringLiteral("ActiveChanged"), this,
                            SLOT(screenSaverChanged(bool)));
            screenSaverThere_ = session.interface() && session.interface()->isServiceRegistered(screenSaver);
        }
    }

    void stop() {
        handler_ = nullptr;
        QDBusConnection system = QDBusConnection::systemBus();
        if (system.isConnected()) {
            system.disconnect(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                              SLOT(prepareForSleep(bool)));
            system.disconnect(login1, managerPath, managerInterface, QStringLiteral("PrepareForShutdown"), this,
                              SLOT(prepareForShutdown(bool)));
            if (!session_.isEmpty()) {
                system.disconnect(login1, session_, sessionInterface, QStringLiteral("Lock"), this, SLOT(lock()));
                system.disconnect(login1, session_, sessionInterface, QStringLiteral("Unlock"), this, SLOT(unlock()));
                system.disconnect(login1, session_, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
            }
        }
        QDBusConnection session = QDBusConnection::sessionBus();
        if (session.isConnected())
            session.disconnect(QString(), screenSaverPath, screenSaver, QStringLiteral("ActiveChanged"), this,
                               SLOT(screenSaverChanged(bool)));
    }

    bool login_ = false;
    bool screenSaverThere_ = false;

public Q_SLOTS:
    void prepareForSleep(bool starting) { report(starting ? SessionWatch::Event::willSleep : SessionWatch::Event::didWake); }
    void prepareForShutdown(bool starting) {
        if (starting) report(SessionWatch::Event::willPowerOff);
    }
    void lock() { setLocked(true); }
    void unlock() { setLocked(false); }
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface != sessionInterface) return;
        if (auto hint = changed.find(QStringLiteral("LockedHint")); hint != changed.end() && hint->typeId() == QMetaType::Bool)
            setLocked(hint->toBool());
        if (auto active = changed.find(QStringLiteral("Active")); active != changed.end() && active->typeId() == QMetaType::Bool)
            report(active->toBool() ? SessionWatch::Event::sessionBecameActive : SessionWatch::Event::sessionResignedActive);
    }
    void screenSaverChanged(bool active) {
        report(active ? SessionWatch::Event::screenSaverStarted : SessionWatch::Event::screenSaverStopped);
    }

private:
    // The lock request and the locker's hint both tell of one lock: each change is told once.
    void setLocked(bool locked) {
        if (locked_ == locked) return;
        locked_ = locked;
        report(locked ? SessionWatch::Event::screenLocked : SessionWatch::Event::screenUnlocked);
    }

    void report(SessionWatch::Event event) {
        // A copy: the handler may stop the watch.
        auto handler = handler_;
        if (handler) handler(event);
    }

    std::function<void(SessionWatch::Event)> handler_;
    QString session_;
    std::optional<bool> locked_;
};

SessionWatch::SessionWatch(std::function<void(Event)> handler)
    : receiver_(std::make_unique<SessionReceiver>(std::move(handler))) {
    MainThread::assertOn();
    receiver_->start();
}

SessionWatch::~SessionWatch() { stop(); }

bool SessionWatch::watchesLogin() const { return receiver_ && receiver_->login_; }

bool SessionWatch::watchesScreenSaver() const { return receiver_ && receiver_->screenSaverThere_; }

void SessionWatch::stop() {
    if (!receiver_) return;
    MainThread::assertOn();
    receiver_->stop();
    // The handler may stop the watch from inside a slot of the receiver: delete it afterwards.
    receiver_.release()->deleteLater();
}

std::optional<bool> SessionWatch::screenIsLocked() { return sessionFlag(QStringLiteral("LockedHint")); }

std::optional<bool> SessionWatch::sessionIsActive() { return sessionFlag(QStringLiteral("Active")); }

// Lives on the main thread, so the bus hands it the launcher's signal and answers there.
class ScreenReaderReceiver : public QObject {
    Q_OBJECT
public:
    bool on = false;

    void start() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        // Matched on the name, the signal comes only from whoever owns it now.
        bus.connect(a11yLauncher, a11yPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        auto* owner = new QDBusServiceWatcher(a11yLauncher, bus,
                                              QDBusServiceWatcher::WatchForRegistration |
                                                  QDBusServiceWatcher::WatchForUnregistration,
                                              this);
        connect(owner, &QDBusServiceWatcher::serviceRegistered, this, [this] { ask(); });
        connect(owner, &QDBusServiceWatcher::serviceUnregistered, this, [this] { on = false; });
        ask();
    }

public Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
        if (interface != a11yStatus) return;
        if (const auto it = changed.find(a11yEnabled); it != changed.end())
            on = it->typeId() == QMetaType::Bool && it->toBool();
        else if (invalidated.contains(a11yEnabled))
            ask();
    }

private:
    void ask() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage get = QDBusMessage::createMethodCall(a11yLauncher, a11yPath, propertiesInterface, QStringLiteral("Get"));
        get << a11yStatus << a11yEnabled;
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

#include "SessionWatch.moc"
