// Reading a process's accessible trees over the accessibility bus, as an assistive tool does.
#include "TestSupportKit/Accessible.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <atomic>

namespace ulv::test {

namespace {

QString text(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const QVariant first = reply.arguments().front();
    return first.canConvert<QDBusVariant>() ? first.value<QDBusVariant>().variant().toString() : first.toString();
}

// Each reader's connection is its own, so that two readers in one test never share a name.
QString connectionName() {
    static std::atomic<int> made{0};
    return QStringLiteral("accessible-") + QString::number(++made);
}

}  // namespace

std::vector<std::string> Accessible::applicationNames() {
    std::vector<std::string> names;
    if (!connect()) return names;
    for (const Ref& root : roots()) names.push_back(nameOf(root).toStdString());
    return names;
}

bool Accessible::press(const QString& role, const QString& name, bool prefix) {
    const auto found = element(role, name, prefix);
    if (!found) return false;
    // A busy program may answer late.
    call(*found, "org.a11y.atspi.Action", "DoAction", {QVariant::fromValue(qint32(0))}, 20000);
    return true;
}

std::optional<std::array<int, 4>> Accessible::extents(const QString& role, const QString& name, bool prefix) {
    const auto found = element(role, name, prefix);
    if (!found) return std::nullopt;
    constexpr uint screen = 0;  // ATSPI_COORD_TYPE_SCREEN
    QDBusMessage reply = call(*found, "org.a11y.atspi.Component", "GetExtents", {QVariant::fromValue(screen)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QDBusArgument argument = reply.arguments().front().value<QDBusArgument>();
    std::array<int, 4> box{};
    argument.beginStructure();
    argument >> box[0] >> box[1] >> box[2] >> box[3];
    argument.endStructure();
    if (box[2] <= 0 || box[3] <= 0) return std::nullopt;
    return box;
}

std::string Accessible::described() {
    std::string out;
    if (!connect()) return "no accessibility bus";
    for (const Ref& root : roots()) describe(root, 0, out);
    return out;
}

std::optional<Accessible::Ref> Accessible::element(const QString& role, const QString& name, bool prefix) {
    if (!connect()) return std::nullopt;
    for (const Ref& root : roots())
        if (auto found = find(root, role, name, prefix, 0)) return found;
    return std::nullopt;
}

bool Accessible::connect() {
    if (bus_) return bus_->isConnected();
    QDBusMessage ask = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    QDBusMessage address = QDBusConnection::sessionBus().call(ask, QDBus::Block, 5000);
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty()) return false;
    bus_ = QDBusConnection::connectToBus(address.arguments().front().toString(), connectionName());
    return bus_->isConnected();
}

QDBusMessage Accessible::call(const Ref& at, const char* interface, const char* method, const QVariantList& arguments,
                              int milliseconds) {
    QDBusMessage message = QDBusMessage::createMethodCall(at.service, at.path, interface, method);
    message.setArguments(arguments);
    return bus_->call(message, QDBus::Block, milliseconds);
}

std::vector<Accessible::Ref> Accessible::children(const Ref& of) {
    std::vector<Ref> out;
    QDBusMessage reply = call(of, "org.a11y.atspi.Accessible", "GetChildren");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
    const QDBusArgument argument = reply.arguments().front().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        out.push_back({service, path.path()});
    }
    argument.endArray();
    return out;
}

// The applications the registry lists whose connection belongs to the process.
std::vector<Accessible::Ref> Accessible::roots() {
    std::vector<Ref> out;
    for (const Ref& app : children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"})) {
        QDBusMessage owner = call({"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                                  "GetConnectionUnixProcessID", {app.service});
        if (owner.type() == QDBusMessage::ReplyMessage && !owner.arguments().isEmpty() &&
            owner.arguments().front().toUInt() == static_cast<uint>(pid_))
            out.push_back(app);
    }
    return out;
}

QString Accessible::nameOf(const Ref& at) {
    return text(call(at, "org.freedesktop.DBus.Properties", "Get", {QString("org.a11y.atspi.Accessible"), QString("Name")}));
}

bool Accessible::showing(const Ref& at) {
    QDBusMessage reply = call(at, "org.a11y.atspi.Accessible", "GetState");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const QDBusArgument argument = reply.arguments().front().value<QDBusArgument>();
    std::vector<uint> words;
    argument.beginArray();
    while (!argument.atEnd()) {
        uint word = 0;
        argument >> word;
        words.push_back(word);
    }
    argument.endArray();
    constexpr uint showingBit = 25;  // ATSPI_STATE_SHOWING
    return !words.empty() && (words[0] & (1u << showingBit)) != 0;
}

std::optional<Accessible::Ref> Accessible::find(const Ref& at, const QString& role, const QString& name, bool prefix,
                                                int depth) {
    const QString own = nameOf(at);
    if ((prefix ? own.startsWith(name) : own == name) && text(call(at, "org.a11y.atspi.Accessible", "GetRoleName")) == role &&
        showing(at))
        return at;
    if (depth >= 24) return std::nullopt;
    for (const Ref& child : children(at))
        if (auto found = find(child, role, name, prefix, depth + 1)) return found;
    return std::nullopt;
}

void Accessible::describe(const Ref& at, int depth, std::string& out) {
    out += std::string(std::size_t(depth) * 2, ' ') + text(call(at, "org.a11y.atspi.Accessible", "GetRoleName")).toStdString() +
           " | " + nameOf(at).toStdString() + (showing(at) ? "" : " (hidden)") + "\n";
    if (depth >= 24) return;
    for (const Ref& child : children(at)) describe(child, depth + 1, out);
}

}  // namespace ulv::test
