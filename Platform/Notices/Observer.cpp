// The observer's match on the session bus and the reading of each notice that reaches it.
// Qt 6.4's moc cannot parse the C++20 standard headers; it needs only the receiver's declaration.
#ifndef Q_MOC_RUN
#include "Platform/Notices/Observer.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/Notices/Notices.h"

#include <span>
#endif

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

namespace ulv::Notices {

// Lives on the main thread, so the connection hands it each matching signal there.
class NoticeReceiver : public QObject {
    Q_OBJECT
public:
    NoticeReceiver(std::string name, std::optional<std::string> object, Observer::SenderHandler handler)
        : name_(std::move(name)), object_(std::move(object)), handler_(std::move(handler)) {}

    // The bus's match rules quote values in apostrophes and Qt does not escape them: a value holding
    // one is left out of the rule (the program then wakes for more) and checked here instead.
    QStringList argumentMatch() const {
        QStringList match;
        if (name_.find('\'') != std::string::npos) return match;
        match << QString::fromStdString(name_);
        if (object_ && object_->find('\'') == std::string::npos) match << QString::fromStdString(*object_);
        return match;
    }

    bool connectToBus() {
        connected_ = QDBusConnection::sessionBus().connect(
            QString(), QString::fromLatin1(path), QString::fromLatin1(interface), QString::fromLatin1(member),
            argumentMatch(), QString(), this, SLOT(receive(QDBusMessage)));
        return connected_;
    }

    void disconnectFromBus() {
        if (!connected_) return;
        connected_ = false;
        QDBusConnection::sessionBus().disconnect(QString(), QString::fromLatin1(path),
                                                 QString::fromLatin1(interface), QString::fromLatin1(member),
                                                 argumentMatch(), QString(), this, SLOT(receive(QDBusMessage)));
    }

    bool isConnected() const { return connected_; }
    bool isReceiving() const { return receiving_; }

public Q_SLOTS:
    void receive(const QDBusMessage& message) {
        if (!connected_) return;
        // Any program on the bus may send this signal: its shape is checked, not assumed.
        const auto args = message.arguments();
        if (args.size() != 3 || message.signature() != QLatin1String("ssay")) return;
        std::string name = args[0].toString().toStdString();
        std::string object = args[1].toString().toStdString();
        if (name != name_) return;
        if (object_ && object != *object_) return;
        QByteArray bytes = args[2].toByteArray();
        auto userInfo = userInfoFromBytes(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
        std::optional<std::string> objectGiven;
        if (!object.empty()) objectGiven = std::move(object);
        // A copy: the handler may stop or destroy its observer.
        auto handler = handler_;
        const std::string sender = message.service().toStdString();
        receiving_ = true;
        if (handler) handler(name, objectGiven, userInfo, sender);
        receiving_ = false;
    }

private:
    std::string name_;
    std::optional<std::string> object_;
    Observer::SenderHandler handler_;
    bool connected_ = false;
    bool receiving_ = false;
};

Observer::Observer() = default;

Observer::~Observer() { stop(); }

bool Observer::observe(const std::string& name, const std::optional<std::string>& object, Handler handler) {
    return observeWithSender(name, object,
                   [handler = std::move(handler)](const std::string& name, const std::optional<std::string>& object,
                                                  const std::optional<Plist>& userInfo, const std::string&) {
                       if (handler) handler(name, object, userInfo);
                   });
}

bool Observer::observeWithSender(const std::string& name, const std::optional<std::string>& object,
                                 SenderHandler handler) {
    MainThread::assertOn();
    stop();
    std::optional<std::string> filter;
    if (object && !object->empty()) filter = object;
    auto receiver = std::make_unique<NoticeReceiver>(name, filter, std::move(handler));
    if (!QDBusConnection::sessionBus().isConnected() || !receiver->connectToBus()) return false;
    receiver_ = std::move(receiver);
    return true;
}

bool Observer::isObserving() const { return receiver_ && receiver_->isConnected(); }

void Observer::stop() {
    if (!receiver_) return;
    MainThread::assertOn();
    receiver_->disconnectFromBus();
    // A handler that stops its own observer runs inside the receiver's slot: delete it afterwards.
    if (receiver_->isReceiving())
        receiver_.release()->deleteLater();
    else
        receiver_.reset();
}

}  // namespace ulv::Notices

#include "Observer.moc"
