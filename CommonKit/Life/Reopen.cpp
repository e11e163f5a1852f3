// Answering and sending the reopen request with a bus object that needs no generated code.
#include "CommonKit/Life/Reopen.h"

#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Runtime/ProcessWide.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

namespace ulv::Reopen {

namespace {

// Main thread only: read when a request is carried out, so a handler set later takes effect.
std::function<void()>& currentHandler() {
    static ProcessWide<std::function<void()>> handler;
    return *handler;
}

class ReopenObject : public QDBusVirtualObject {
public:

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
        MainQueue::post([] {
            // A copy: the handler may set another.
            auto handler = currentHandler();
            if (handler) handler();
        });
        return true;
    }
};

}  // namespace

bool serve(const std::string& bundleID, std::function<void()> handler) {
    MainThread::assertOn();
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        log(LogMessage("no session bus: a second launch cannot reach this copy"));
        return false;
    }
    setHandler(std::move(handler));
    // Lives as long as the program: the bus keeps calling it until the end.
    static ProcessWide<ReopenObject> object;
    static const bool registered = bus.registerVirtualObject(QLatin1String(path), object.get(), QDBusConnection::SingleNode);
    (void)registered;
    if (!BusName::claim(bundleID)) {
        log(LogMessage("the bus name ", bundleID, " is held by another program; a second launch cannot reach this copy"));
        return false;
    }
    return true;
}

void setHandler(std::function<void()> handler) {
    MainThread::assertOn();
    currentHandler() = std::move(handler);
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
