// One process's accessible side as an assistive tool reads it over the desktop's accessibility bus
// (AT-SPI): the names its applications go by, the elements of its trees by role and name, and their
// first actions. Every call reads the bus afresh; a program is seen there once the toolkit's bridge
// is on (for Qt, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in its environment).
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ulv::test {

class Accessible {
public:
    explicit Accessible(pid_t pid) : pid_(pid) {}

    // The name of each application the process has registered on the bus, as a screen reader
    // announces it.
    std::vector<std::string> applicationNames();
    // Whether an element of that role and name (or, with `prefix`, whose name begins so) shows.
    bool shows(const QString& role, const QString& name, bool prefix = false) { return element(role, name, prefix).has_value(); }
    // Where the first such element stands on the screen as the program lays it out (x, y, width,
    // height), which is where a click reaches it; none while none shows.
    std::optional<std::array<int, 4>> extents(const QString& role, const QString& name, bool prefix = false);
    // Does the first action of the first such element, once: a second press would undo a toggle.
    bool press(const QString& role, const QString& name, bool prefix = false);
    // Every element as "role | name", indented by depth, for a failure's message.
    std::string described();

private:
    struct Ref {
        QString service;
        QString path;
    };

    std::optional<Ref> element(const QString& role, const QString& name, bool prefix);
    bool connect();
    QDBusMessage call(const Ref& at, const char* interface, const char* method, const QVariantList& arguments = {},
                      int milliseconds = 5000);
    std::vector<Ref> children(const Ref& of);
    std::vector<Ref> roots();
    QString nameOf(const Ref& at);
    bool showing(const Ref& at);
    std::optional<Ref> find(const Ref& at, const QString& role, const QString& name, bool prefix, int depth);
    void describe(const Ref& at, int depth, std::string& out);

    pid_t pid_;
    std::optional<QDBusConnection> bus_;
};

}  // namespace ulv::test
