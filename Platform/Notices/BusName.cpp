// Claiming and watching session-bus names.
#include "Platform/Notices/BusName.h"

#include "Platform/MainLoop/MainThread.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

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

std::optional<std::int32_t> processOf(const std::string& name) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || name.empty()) return std::nullopt;
    auto ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                              QStringLiteral("org.freedesktop.DBus"),
                                              QStringLiteral("GetConnectionUnixProcessID"));
    ask << QString::fromStdString(name);
    const QDBusMessage answer = bus.call(ask, QDBus::Block, 500);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) return std::nullopt;
    bool ok = false;
    const uint pid = answer.arguments().front().toUInt(&ok);
    if (!ok || pid == 0 || pid > 0x7FFFFFFFu) return std::nullopt;
    return static_cast<std::int32_t>(pid);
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
