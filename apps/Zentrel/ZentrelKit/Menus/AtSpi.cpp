// Plain D-Bus messages through Qt's bus client: the registry's children are the apps, each answers
// for its own objects, and the bus daemon tells which process owns a bus name.
#include "ZentrelKit/Menus/AtSpi.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <atomic>
#include <mutex>

namespace ulv::zentrel::AtSpi {

namespace {

constexpr const char* accessible = "org.a11y.atspi.Accessible";
constexpr const char* action = "org.a11y.atspi.Action";
constexpr int stateSensitive = 24;

std::optional<QDBusMessage> call(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const char* interface, const char* method, const QVariantList& arguments, int timeoutMs) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply;
}

// The accessibility bus's address, asked of the session bus once; its launcher may have to start first.
std::optional<QString> address() {
    static std::mutex lock;
    static std::optional<QString> known;
    std::lock_guard held(lock);
    if (known) return known;
    auto reply = call(QDBusConnection::sessionBus(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", {}, 3000);
    if (!reply) return std::nullopt;
    const QString found = reply->arguments().front().toString();
    if (found.isEmpty()) return std::nullopt;
    known = found;
    return known;
}

std::vector<Ref> refsIn(const QVariant& value) {
    std::vector<Ref> refs;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType) return refs;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        refs.push_back(Ref{service.toStdString(), path.path().toStdString()});
    }
    argument.endArray();
    return refs;
}

}  // namespace

bool switchOn() {
    QDBusMessage message = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
    message.setArguments({QString("org.a11y.Status"), QString("IsEnabled"), QVariant::fromValue(QDBusVariant(true))});
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}

std::optional<Bus> Bus::open(double timeout) {
    const auto at = address();
    if (!at) return std::nullopt;
    // One connection per thread that asks, so that no thread waits behind another's slow app.
    thread_local std::optional<QString> name;
    if (!name) {
        static std::atomic<int> count{0};
        name = "ulv-a11y-" + QString::number(++count);
        QDBusConnection::connectToBus(*at, *name);
    }
    if (!QDBusConnection(*name).isConnected()) {
        QDBusConnection::disconnectFromBus(*name);
        name.reset();
        return std::nullopt;
    }
    return Bus(name->toStdString(), static_cast<int>(timeout * 1000));
}

std::vector<Ref> Bus::applicationsOf(const std::set<std::int32_t>& pids) const {
    std::vector<Ref> found;
    const QDBusConnection bus(QString::fromStdString(connection_));
    const auto apps = children(Ref{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"});
    if (!apps) return found;
    for (const Ref& app : *apps) {
        auto owner = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "GetConnectionUnixProcessID", {QString::fromStdString(app.service)}, timeoutMs_);
        if (owner && pids.contains(static_cast<std::int32_t>(owner->arguments().front().toUInt()))) found.push_back(app);
    }
    return found;
}

std::optional<std::vector<Ref>> Bus::children(const Ref& of) const {
    const QDBusConnection bus(QString::fromStdString(connection_));
    auto reply = call(bus, QString::fromStdString(of.service), QString::fromStdString(of.path), accessible, "GetChildren", {},
                      timeoutMs_);
    if (!reply) return std::nullopt;
    return refsIn(reply->arguments().front());
}

std::optional<std::string> Bus::roleName(const Ref& of) const {
    const QDBusConnection bus(QString::fromStdString(connection_));
    auto reply = call(bus, QString::fromStdString(of.service), QString::fromStdString(of.path), accessible, "GetRoleName", {},
                      timeoutMs_);
    if (!reply) return std::nullopt;
    return reply->arguments().front().toString().toStdString();
}

std::optional<std::string> Bus::name(const Ref& of) const {
    const QDBusConnection bus(QString::fromStdString(connection_));
    auto reply = call(bus, QString::fromStdString(of.service), QString::fromStdString(of.path), "org.freedesktop.DBus.Properties",
                      "Get", {QString(accessible), QString("Name")}, timeoutMs_);
    if (!reply) return std::nullopt;
    return reply->arguments().front().value<QDBusVariant>().variant().toString().toStdString();
}

std::optional<bool> Bus::sensitive(const Ref& of) const {
    const QDBusConnection bus(QString::fromStdString(connection_));
    auto reply = call(bus, QString::fromStdString(of.service), QString::fromStdString(of.path), accessible, "GetState", {},
                      timeoutMs_);
    if (!reply) return std::nullopt;
    const QDBusArgument argument = reply->arguments().front().value<QDBusArgument>();
    std::vector<quint32> words;
    argument.beginArray();
    while (!argument.atEnd()) {
        quint32 word = 0;
        argument >> word;
        words.push_back(word);
    }
    argument.endArray();
    if (words.empty()) return std::nullopt;
    return (words[0] >> stateSensitive & 1u) != 0;
}

std::optional<std::string> Bus::keyBinding(const Ref& of) const {
    const QDBusConnection bus(QString::fromStdString(connection_));
    auto reply = call(bus, QString::fromStdString(of.service), QString::fromStdString(of.path), action, "GetKeyBinding", {0},
                      timeoutMs_);
    if (!reply) return std::nullopt;
    const QString text = reply->arguments().front().toString();
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

Pressed Bus::press(const Ref& item) const {
    const QDBusConnection bus(QString::fromStdString(connection_));
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromStdString(item.service), QString::fromStdString(item.path), action, "DoAction");
    message.setArguments({0});
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs_);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return !reply.arguments().isEmpty() && !reply.arguments().front().toBool() ? Pressed::failed : Pressed::done;
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == "org.freedesktop.DBus.Error.NoReply")
        return Pressed::slow;
    return Pressed::failed;
}

}  // namespace ulv::zentrel::AtSpi
