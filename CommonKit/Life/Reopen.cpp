// Answering and sending the reopen request with a bus object that needs no generated code.
#include "CommonKit/Life/Reopen.h"

#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Notices/BusName.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

namespace ulv::Reopen {

namespace {

class ReopenObject : public QDBusVirtualObject {
public:
    explicit ReopenObject(std::function<void()> handler) : handler_(std::move(handler)) {}

    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"%1\"><method name=\"%2\"/></interface>")
            .arg(QLatin1String(interface), QLatin1String(method));
    }

    // Runs on the bus's own thread: the answer goes at once, the handler later on the main thread.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != QLatin1String(interface) ||
            message.member() != QLatin1String(method))
            return false;
        connection.send(message.createReply());
        auto handler = handler_;
        MainQueue::post([handler] {
            if (handler) handler();
        });
        return true;
    }

private:
    std::function<void()> handler_;
};

}  // namespace

bool serve(const std::string& bundleID, std::function<void()> handler) {
    MainThread::assertOn();
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        log(LogMessage("no session bus: a second launch cannot reach this copy"));
        return false;
    }
    // Lives as long as the program: the bus keeps calling it until the end.
    static ReopenObject* object = nullptr;
    if (!object) {
        object = new ReopenObject(std::move(handler));
        bus.registerVirtualObject(QLatin1String(path), object, QDBusConnection::SingleNode);
    }
    if (!BusName::claim(bundleID)) {
        log(LogMessage("the bus name ", bundleID, " is held by another program; a second launch cannot reach this copy"));
        return false;
    }
    return true;
}

bool ask(const std::string& bundleID) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto call = QDBusMessage::createMethodCall(QString::fromStdString(bundleID), QLatin1String(path),
                                               QLatin1String(interface), QLatin1String(method));
    auto reply = bus.call(call, QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace ulv::Reopen
