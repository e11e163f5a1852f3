// Claiming and watching session-bus names.
#include "Platform/Notices/BusName.h"

#include "Platform/MainLoop/MainThread.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

namespace ulv::BusName {

bool claim(const std::string& name) {
    auto bus = QDBusConnection::sessionBus();
    auto* busInterface = bus.isConnected() ? bus.interface() : nullptr;
    if (!busInterface) return false;
    auto reply = busInterface->registerService(QString::fromStdString(name), QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

bool isClaimed(const std::string& name) {
    auto bus = QDBusConnection::sessionBus();
    auto* busInterface = bus.isConnected() ? bus.interface() : nullptr;
    if (!busInterface) return false;
    auto reply = busInterface->isServiceRegistered(QString::fromStdString(name));
    return reply.isValid() && reply.value();
}

namespace {

// The one argument of the bus's own answer about a connection, waited for at most `seconds`; none
// without a bus, for no name, or when it did not answer so.
std::optional<QVariant> askBusAbout(const std::string& name, const QString& member, double seconds) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || name.empty()) return std::nullopt;
    auto ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                              QStringLiteral("org.freedesktop.DBus"), member);
    ask << QString::fromStdString(name);
    const QDBusMessage answer = bus.call(ask, QDBus::Block, static_cast<int>(seconds * 1000));
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) return std::nullopt;
    return answer.arguments().front();
}

}  // namespace

std::optional<std::int32_t> processOf(const std::string& name) {
    const auto answer = askBusAbout(name, QStringLiteral("GetConnectionUnixProcessID"), 0.5);
    if (!answer) return std::nullopt;
    bool ok = false;
    const uint pid = answer->toUInt(&ok);
    if (!ok || pid == 0 || pid > 0x7FFFFFFFu) return std::nullopt;
    return static_cast<std::int32_t>(pid);
}

std::optional<Credentials> credentialsOf(const std::string& name, double seconds) {
    const auto answer = askBusAbout(name, QStringLiteral("GetConnectionCredentials"), seconds);
    if (!answer) return std::nullopt;
    const QVariantMap entries = qdbus_cast<QVariantMap>(*answer);
    bool ok = false;
    const uint pid = entries.value(QStringLiteral("ProcessID")).toUInt(&ok);
    if (!ok || pid == 0 || pid > 0x7FFFFFFFu) return std::nullopt;
    const auto user = entries.find(QStringLiteral("UnixUserID"));
    if (user == entries.end()) return std::nullopt;
    const uint uid = user->toUInt(&ok);
    if (!ok) return std::nullopt;
    Credentials credentials{static_cast<std::int32_t>(pid), uid, -1};
    const QVariant pidfd = entries.value(QStringLiteral("ProcessFD"));
    if (pidfd.canConvert<QDBusUnixFileDescriptor>()) {
        const auto descriptor = pidfd.value<QDBusUnixFileDescriptor>();
        // The message's own copy goes with the message.
        if (descriptor.isValid()) credentials.pidfd = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    }
    return credentials;
}

bool answers(const std::string& name, double seconds) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || name.empty()) return false;
    auto ping = QDBusMessage::createMethodCall(QString::fromStdString(name), QStringLiteral("/"),
                                               QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    return bus.call(ping, QDBus::Block, static_cast<int>(seconds * 1000)).type() == QDBusMessage::ReplyMessage;
}

Watcher::Watcher(const std::string& name, std::function<void(bool owned)> handler) : handler_(std::move(handler)) {
    MainThread::assertOn();
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    watcher_ = std::make_unique<QDBusServiceWatcher>(
        QString::fromStdString(name), bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, [this] {
        auto handler = handler_;
        if (handler) handler(true);
    });
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, [this] {
        auto handler = handler_;
        if (handler) handler(false);
    });
}

Watcher::~Watcher() { stop(); }

bool Watcher::isWatching() const { return watcher_ != nullptr; }

void Watcher::stop() {
    if (!watcher_) return;
    MainThread::assertOn();
    // Destroyed, not disconnected first: cutting every connection of a QDBusServiceWatcher also cuts
    // the bus's own, which crashes the bus thread later.
    watcher_.reset();
}

}  // namespace ulv::BusName
