// The screen reader's status over the desktop's session bus, with the accessibility bus's real
// launcher: set through the launcher, the reading follows it without being asked again.
#include "Platform/Session/ScreenReaderStatus.h"

#include "TestSupportKit/EventLoop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace ulv {
namespace {

using test::runUntil;

// The bus hands its signals to the application's event loop.
const bool application = test::applicationForEveryTest();

bool setScreenReader(bool on) {
    QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                                      "Set");
    set << QString("org.a11y.Status") << QString("ScreenReaderEnabled") << QVariant::fromValue(QDBusVariant(on));
    return QDBusConnection::sessionBus().call(set).type() == QDBusMessage::ReplyMessage;
}

TEST(ScreenReaderStatus, FollowsTheLaunchersStatusAsItChanges) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !bus->isServiceRegistered("org.a11y.Bus")) GTEST_SKIP() << "no accessibility bus launcher here";
    ASSERT_TRUE(setScreenReader(false));
    EXPECT_TRUE(runUntil([] { return !ScreenReaderStatus::isOn(); }));
    ASSERT_TRUE(setScreenReader(true));
    EXPECT_TRUE(runUntil([] { return ScreenReaderStatus::isOn(); }));
    ASSERT_TRUE(setScreenReader(false));
    EXPECT_TRUE(runUntil([] { return !ScreenReaderStatus::isOn(); }));
}

}  // namespace
}  // namespace ulv
