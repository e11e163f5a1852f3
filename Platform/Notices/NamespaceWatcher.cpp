// The bus daemon's own signal of every name's owner changing, heard on the main thread and kept to the
// namespace here: the match the connection makes can only ask for exact values.
// Qt 6.4's moc cannot parse the C++20 standard headers; it needs only the receiver's declaration.
#ifndef Q_MOC_RUN
#include "Platform/Notices/NamespaceWatcher.h"

#include "Platform/MainLoop/MainThread.h"
#endif

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

namespace ulv::BusName {

namespace {
const QString daemon = QStringLiteral("org.freedesktop.DBus");
const QString daemonPath = QStringLiteral("/org/freedesktop/DBus");
const QString ownerChanged = QStringLiteral("NameOwnerChanged");
}  // namespace

class NameChangeReceiver : public QObject {
    Q_OBJECT
public:
    NameChangeReceiver(std::string space, std::function<void(const std::string&, bool)> handler)
        : space_(std::move(space)), handler_(std::move(handler)) {}

    bool connectToBus() {
        auto bus = QDBusConnection::sessionBus();
        connected_ = bus.isConnected() &&
                     bus.connect(daemon, daemonPath, daemon, ownerChanged, this, SLOT(changed(QString, QString, QString)));
        return connected_;
    }

    void disconnectFromBus() {
        if (!connected_) return;
        connected_ = false;
        QDBusConnection::sessionBus().disconnect(daemon, daemonPath, daemon, ownerChanged, this,
                                                 SLOT(changed(QString, QString, QString)));
    }

    bool isConnected() const { return connected_; }

public Q_SLOTS:
    void changed(const QString& name, const QString& oldOwner, const QString& newOwner) {
        if (!connected_) return;
        const std::string text = name.toStdString();
        if (text != space_ && !(text.size() > space_.size() && text.starts_with(space_) && text[space_.size()] == '.'))
            return;
        (void)oldOwner;
        // A copy: the handler may destroy its watcher.
        auto handler = handler_;
        if (handler) handler(text, !newOwner.isEmpty());
    }

private:
    std::string space_;
    std::function<void(const std::string&, bool)> handler_;
    bool connected_ = false;
};

NamespaceWatcher::NamespaceWatcher(const std::string& space, std::function<void(const std::string&, bool)> handler)
    : receiver_(std::make_unique<NameChangeReceiver>(space, std::move(handler))) {
    MainThread::assertOn();
    receiver_->connectToBus();
}

NamespaceWatcher::~NamespaceWatcher() { receiver_->disconnectFromBus(); }

bool NamespaceWatcher::isWatching() const { return receiver_->isConnected(); }

}  // namespace ulv::BusName

#include "NamespaceWatcher.moc"
