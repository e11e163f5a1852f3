// A screen reader's view of one process, from outside it: the process's accessibility tree read over
// AT-SPI on the accessibility bus, one line per element ("node <depth> <role> | <name> | <description>"),
// then "done"; with "press <name>", the action of the first element of that name is done
// ("pressed <name>" or "not pressed <name>").
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Ref {
    QString service;
    QString path;
};

std::optional<QDBusMessage> call(const QDBusConnection& bus, const Ref& at, const char* interface, const char* method,
                                 const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(at.service, at.path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply;
}

std::vector<Ref> children(const QDBusConnection& bus, const Ref& of) {
    std::vector<Ref> out;
    auto reply = call(bus, of, "org.a11y.atspi.Accessible", "GetChildren");
    if (!reply) return out;
    const QDBusArgument argument = reply->arguments().front().value<QDBusArgument>();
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

QString property(const QDBusConnection& bus, const Ref& of, const char* name) {
    auto reply = call(bus, of, "org.freedesktop.DBus.Properties", "Get",
                      {QString("org.a11y.atspi.Accessible"), QString(name)});
    return reply ? reply->arguments().front().value<QDBusVariant>().variant().toString() : QString();
}

QString roleName(const QDBusConnection& bus, const Ref& of) {
    auto reply = call(bus, of, "org.a11y.atspi.Accessible", "GetRoleName");
    return reply ? reply->arguments().front().toString() : QString();
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void walk(const QDBusConnection& bus, const Ref& at, int depth, const QString& pressName, bool& pressed) {
    const QString name = property(bus, at, "Name");
    say("node " + std::to_string(depth) + " " + roleName(bus, at).toStdString() + " | " + name.toStdString() + " | " +
        property(bus, at, "Description").toStdString());
    if (!pressName.isEmpty() && !pressed && name == pressName) {
        pressed = true;
        auto done = call(bus, at, "org.a11y.atspi.Action", "DoAction", {QVariant::fromValue(qint32(0))});
        say(std::string(done ? "pressed " : "not pressed ") + name.toStdString());
    }
    if (depth >= 8) return;
    for (const Ref& child : children(bus, at)) walk(bus, child, depth + 1, pressName, pressed);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const uint pid = QString(argv[1]).toUInt();
    const QString pressName = argc >= 4 && std::string(argv[2]) == "press" ? QString::fromUtf8(argv[3]) : QString();
    auto address = call(QDBusConnection::sessionBus(), {"org.a11y.Bus", "/org/a11y/bus"}, "org.a11y.Bus", "GetAddress");
    if (!address) {
        say("no accessibility bus");
        return 1;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address->arguments().front().toString(), "atspi");
    if (!bus.isConnected()) {
        say("no accessibility bus");
        return 1;
    }
    bool pressed = false;
    for (const Ref& appRef : children(bus, {"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"})) {
        auto owner = call(bus, {"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                          "GetConnectionUnixProcessID", {appRef.service});
        if (!owner || owner->arguments().front().toUInt() != pid) continue;
        walk(bus, appRef, 0, pressName, pressed);
    }
    say("done");
    return 0;
}
