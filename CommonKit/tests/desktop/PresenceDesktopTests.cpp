// Presence and the distributed center on the desktop's own session bus, where no login manager is
// to be had: the screen saver's signal reaches presence, and the missing system bus is said once.
#include "CommonKit/Life/AwakeTimer.h"
#include "CommonKit/Life/HangWatch.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "CommonKit/Life/Presence.h"
#include "CommonKit/Notices/Workspace.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupportKit/EventLoop.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ulv {
namespace {

class OnTheDesktop : public testing::Test {
protected:
    void SetUp() override {
        // There is no system bus here; this makes sure none is found elsewhere either.
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system-bus", 1);
        test::ensureApplication();
        Log::setFile(folder_ + "/app.log");
    }
    void TearDown() override { Log::setFile(std::nullopt); }

    std::vector<std::string> logLines() const {
        std::ifstream in(folder_ + "/app.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line.substr(26));
        return lines;
    }

    test::TemporaryFolder temporary_{"presence"};
    std::string folder_ = temporary_.path();
};

// The screen saver, another program on the bus, telling that it started or stopped.
void screenSaverActive(bool active) {
    auto saver = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("screen-saver"));
    auto message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("ActiveChanged"));
    message << active;
    saver.send(message);
}

TEST_F(OnTheDesktop, theScreenSaversSignalReachesPresence) {
    std::vector<std::pair<std::string, bool>> reports;
    Presence presence([&](const std::string& reason, bool began) { reports.emplace_back(reason, began); });
    // The screen saver is another program on the bus.
    auto saver = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("screen-saver"));
    ASSERT_TRUE(saver.isConnected());
    for (bool active : {true, false}) {
        auto message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                  QStringLiteral("org.freedesktop.ScreenSaver"),
                                                  QStringLiteral("ActiveChanged"));
        message << active;
        saver.send(message);
        ASSERT_TRUE(test::runUntil([&] { return reports.size() == (active ? 1u : 2u); }));
    }
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{"screensaver", true}, {"screensaver", false}}));
    QDBusConnection::disconnectFromBus(QStringLiteral("screen-saver"));
}

TEST_F(OnTheDesktop, eachMissingWatchIsSaidOnceInTheLog) {
    Presence first([](const std::string&, bool) {});
    Presence second([](const std::string&, bool) {});
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"the login manager cannot be reached on the system bus; sleep, power-off, "
                                        "lock and session changes are not watched",
                                        "no screen saver service is on the session bus; the screen saver is not "
                                        "watched"}));
    EXPECT_TRUE(Presence::awayNow().empty());
}

TEST_F(OnTheDesktop, theDistributedCenterDeliversByNameAndObjectOnTheMainThread) {
    auto& center = NotificationCenter::distributed();
    std::vector<std::string> heard;
    auto any = center.onMain("com.quembly.test.presence.control", std::nullopt,
                             [&](const Notification& n) { heard.push_back("any:" + n.object.value_or("-")); });
    auto one = center.onMain("com.quembly.test.presence.control", std::string("report"),
                             [&](const Notification& n) { heard.push_back("report:" + n.object.value_or("-")); });
    ASSERT_TRUE(any && one);
    center.post(Notification{"com.quembly.test.presence.control", std::string("enable"), std::nullopt});
    center.post(Notification{"com.quembly.test.presence.control", std::string("report"), std::nullopt});
    ASSERT_TRUE(test::runUntil([&] { return heard.size() >= 3; }));
    any.cancel();
    center.post(Notification{"com.quembly.test.presence.control", std::string("report"), std::nullopt});
    ASSERT_TRUE(test::runUntil([&] { return heard.size() >= 4; }));
    test::runFor(0.3);
    // Two observers of one notice hear it in no fixed order.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"any:enable", "any:report", "report:report", "report:report"}));
    one.cancel();
}

TEST_F(OnTheDesktop, theAwakeTimerRestsWhileTheScreenSaverRunsAndActsOnceWhenItStops) {
    int actions = 0;
    AwakeTimer timer(3600, [&] { ++actions; });
    std::vector<bool> saverReports;
    Presence follower([&](const std::string&, bool began) { saverReports.push_back(began); });
    screenSaverActive(true);
    ASSERT_TRUE(test::runUntil([&] { return saverReports.size() == 1; }));
    EXPECT_FALSE(timer.isRunning());
    screenSaverActive(false);
    ASSERT_TRUE(test::runUntil([&] { return saverReports.size() == 2; }));
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(actions, 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("screen-saver"));
}

TEST_F(OnTheDesktop, theHangWatchSaysNothingOfAMainThreadBusyWhileTheScreenSaverRuns) {
    HangWatch::start();
    // Observing after the watch, so that by the time this hears the screen saver the watch has.
    std::vector<bool> saverReports;
    Presence follower([&](const std::string&, bool began) { saverReports.push_back(began); });
    screenSaverActive(true);
    ASSERT_TRUE(test::runUntil([&] { return saverReports.size() == 1; }));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    test::runFor(1.2);
    HangWatch::stop();
    for (const auto& line : logLines()) EXPECT_EQ(line.find("the main thread"), std::string::npos) << line;
    QDBusConnection::disconnectFromBus(QStringLiteral("screen-saver"));
}

}  // namespace
}  // namespace ulv
