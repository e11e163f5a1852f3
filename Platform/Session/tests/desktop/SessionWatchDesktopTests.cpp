// The session watch over real buses: a private system bus of the test's own with a stand-in login
// manager on it, and the desktop's session bus for the screen saver.
#include "Platform/Session/SessionWatch.h"

#include "Platform/MainLoop/Timer.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c7");

using test::runUntil;

// Answers as the login manager does: this program's session, and its lock hint and activity.
class StandInLoginManager : public QDBusVirtualObject {
public:
    std::atomic<bool> lockedHint = false;
    std::atomic<bool> active = true;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        if (message.path() == managerPath && message.member() == QLatin1String("GetSessionByPID")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(sessionPath))));
            return true;
        }
        if (message.path() == sessionPath && message.member() == QLatin1String("Get") && message.arguments().size() == 2) {
            QString property = message.arguments()[1].toString();
            bool value = property == QLatin1String("LockedHint") ? lockedHint.load() : active.load();
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("not here")));
        return true;
    }
};

// A system bus of the test's own, made before anything in the process reaches for one.
class PrivateSystemBus : public test::PrivateBus {
public:
    PrivateSystemBus() { ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address().c_str(), 1); }
};

const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
using E = SessionWatch::Event;

struct Signal {
    const char* title;
    bool onSystemBus;
    QString path;
    QString interface;
    QString member;
    QVariantList arguments;
    std::vector<SessionWatch::Event> events;
};

void PrintTo(const Signal& s, std::ostream* os) { *os << s.title; }

QVariantList changed(const char* property, bool value) {
    return {sessionInterface, QVariantMap{{QString::fromLatin1(property), value}},
            QStringList{}};
}

class SessionWatchSignals : public testing::TestWithParam<Signal> {
protected:
    static void SetUpTestSuite() {
        bus();
        test::ensureApplication();
    }

    void SetUp() override {
        // The stand-in answers on a thread of its own, since the watch asks with the main thread blocked.
        // Registered first, so that the connection's helpers belong to it and move with it.
        standIn_ = new StandInLoginManager;
        system_ = QDBusConnection::connectToBus(QString::fromStdString(bus().address()), QStringLiteral("stand-in"));
        ASSERT_TRUE(system_.isConnected());
        ASSERT_TRUE(system_.registerService(login1));
        ASSERT_TRUE(system_.registerVirtualObject(managerPath, standIn_, QDBusConnection::SubPath));
        standInThread_.start();
        standIn_->moveToThread(&standInThread_);
        screenSaver_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("screen-saver"));
        ASSERT_TRUE(screenSaver_.isConnected());
        ASSERT_TRUE(screenSaver_.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }
    void TearDown() override {
        system_.unregisterObject(managerPath, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
        QDBusConnection::disconnectFromBus(QStringLiteral("screen-saver"));
        standInThread_.quit();
        standInThread_.wait();
        delete standIn_;
    }

    // Made before anything reaches for the system bus, and stopped when the test program ends.
    static PrivateSystemBus& bus() {
        static PrivateSystemBus made;
        return made;
    }
    QThread standInThread_;
    StandInLoginManager* standIn_ = nullptr;
    QDBusConnection system_{QString()};
    QDBusConnection screenSaver_{QString()};
};

TEST_P(SessionWatchSignals, eachSignalIsToldAsItsEvent) {
    const Signal& s = GetParam();
    std::vector<SessionWatch::Event> events;
    SessionWatch watch([&](SessionWatch::Event e) { events.push_back(e); });
    ASSERT_TRUE(watch.watchesLogin());
    ASSERT_TRUE(watch.watchesScreenSaver());

    auto message = QDBusMessage::createSignal(s.path, s.interface, s.member);
    message.setArguments(s.arguments);
    (s.onSystemBus ? system_ : screenSaver_).send(message);
    // A sleep follows every case, so that a signal the watch rightly ignores is seen to be ignored.
    // Signals of different matches may be handed over in either order.
    auto sleep = QDBusMessage::createSignal(managerPath, managerInterface, QStringLiteral("PrepareForSleep"));
    sleep << true;
    system_.send(sleep);
    auto expected = s.events;
    expected.push_back(SessionWatch::Event::willSleep);
    ASSERT_TRUE(runUntil([&] { return events.size() >= expected.size(); }));
    std::sort(events.begin(), events.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(events, expected);
}


INSTANTIATE_TEST_SUITE_P(
    Cases, SessionWatchSignals,
    testing::Values(
        Signal{"wakingFromSleep", true, managerPath, managerInterface, "PrepareForSleep", {false}, {E::didWake}},
        Signal{"powerOff", true, managerPath, managerInterface, "PrepareForShutdown", {true}, {E::willPowerOff}},
        Signal{"powerOffCalledOff", true, managerPath, managerInterface, "PrepareForShutdown", {false}, {}},
        Signal{"lock", true, sessionPath, sessionInterface, "Lock", {}, {E::screenLocked}},
        Signal{"unlockWithoutALock", true, sessionPath, sessionInterface, "Unlock", {}, {E::screenUnlocked}},
        Signal{"lockedHint", true, sessionPath, properties, "PropertiesChanged", changed("LockedHint", true),
               {E::screenLocked}},
        Signal{"sessionSwitchedAway", true, sessionPath, properties, "PropertiesChanged", changed("Active", false),
               {E::sessionResignedActive}},
        Signal{"sessionBack", true, sessionPath, properties, "PropertiesChanged", changed("Active", true),
               {E::sessionBecameActive}},
        Signal{"anotherSessionsLock", true, "/org/freedesktop/login1/session/c9", sessionInterface, "Lock", {}, {}},
        Signal{"screenSaverStarts", false, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
               "ActiveChanged", {true}, {E::screenSaverStarted}},
        Signal{"screenSaverStops", false, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
               "ActiveChanged", {false}, {E::screenSaverStopped}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(SessionWatchSignals, aLockAndTheLockersHintAreToldAsOneLock) {
    std::vector<SessionWatch::Event> events;
    SessionWatch watch([&](SessionWatch::Event e) { events.push_back(e); });
    auto send = [&](const QString& interface, const QString& member, QVariantList arguments) {
        auto message = QDBusMessage::createSignal(sessionPath, interface, member);
        message.setArguments(arguments);
        system_.send(message);
    };
    send(sessionInterface, "Lock", {});
    ASSERT_TRUE(runUntil([&] { return events.size() >= 1; }));
    send(properties, "PropertiesChanged", changed("LockedHint", true));
    send(properties, "PropertiesChanged", changed("LockedHint", false));
    ASSERT_TRUE(runUntil([&] { return events.size() >= 2; }));
    send(sessionInterface, "Unlock", {});
    auto sleep = QDBusMessage::createSignal(managerPath, managerInterface, QStringLiteral("PrepareForSleep"));
    sleep << true;
    system_.send(sleep);
    ASSERT_TRUE(runUntil([&] { return events.size() >= 3; }));
    test::runFor(0.3);
    EXPECT_EQ(events, (std::vector<E>{E::screenLocked, E::screenUnlocked, E::willSleep}));
}

TEST_F(SessionWatchSignals, theSessionIsAskedAboutDirectly) {
    EXPECT_EQ(SessionWatch::screenIsLocked(), false);
    EXPECT_EQ(SessionWatch::sessionIsActive(), true);
    standIn_->lockedHint = true;
    standIn_->active = false;
    EXPECT_EQ(SessionWatch::screenIsLocked(), true);
    EXPECT_EQ(SessionWatch::sessionIsActive(), false);
}

TEST(SessionWatchWithoutALoginManager, watchesNothingAndCannotTell) {
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system-bus", 1);
    test::ensureApplication();
    SessionWatch watch([](SessionWatch::Event) {});
    EXPECT_FALSE(watch.watchesLogin());
    EXPECT_FALSE(watch.watchesScreenSaver());
    EXPECT_EQ(SessionWatch::screenIsLocked(), std::nullopt);
    EXPECT_EQ(SessionWatch::sessionIsActive(), std::nullopt);
}

}  // namespace
}  // namespace ulv
