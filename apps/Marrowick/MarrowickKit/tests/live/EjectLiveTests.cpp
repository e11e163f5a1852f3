// The eject's live calls against a stand-in disks service on a system bus of the test's own: the
// loop device's file system is unmounted, then the loop device let go; a refusal is the reason given.
#include "MarrowickKit/Move/MoveToApplications.h"

#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace ulv::marrowick {
namespace {

const QString udisks = QStringLiteral("org.freedesktop.UDisks2");
const QString devices = QStringLiteral("/org/freedesktop/UDisks2/block_devices");

class StandInDisks final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        {
            std::lock_guard guard(mutex);
            calls.push_back((message.path() + " " + message.interface() + "." + message.member()).toStdString());
        }
        if (refuse) connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"), QStringLiteral("Target is busy")));
        else connection.send(message.createReply());
        return true;
    }
    std::mutex mutex;
    std::vector<std::string> calls;
    std::atomic<bool> refuse = false;
};

struct PrivateSystemBus : test::PrivateBus {
    PrivateSystemBus() { ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address().c_str(), 1); }
};

class EjectLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        service_ = QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), QStringLiteral("stand-in-disks"));
        ASSERT_TRUE(service_.isConnected());
        ASSERT_TRUE(service_.registerService(udisks));
        ASSERT_TRUE(service_.registerVirtualObject(devices, &disks_, QDBusConnection::SubPath));
    }
    void TearDown() override {
        service_.unregisterObject(devices, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in-disks"));
    }
    // As the copy does it: off the main thread, which answers for the stand-in meanwhile.
    std::optional<std::string> eject(const std::string& device) {
        std::atomic<bool> done = false;
        std::optional<std::string> problem;
        std::thread worker([&] {
            problem = MoveToApplications::Ejecting::live().eject(device);
            done = true;
        });
        EXPECT_TRUE(test::runUntil([&] { return done.load(); }));
        worker.join();
        return problem;
    }

    PrivateSystemBus bus_;
    QDBusConnection service_{QStringLiteral("none")};
    StandInDisks disks_;
};

TEST_F(EjectLiveTest, TheLoopDevicesFileSystemIsUnmountedThenTheDeviceLetGo) {
    EXPECT_EQ(eject("/dev/loop3"), std::nullopt);
    EXPECT_EQ(disks_.calls, (std::vector<std::string>{
                                "/org/freedesktop/UDisks2/block_devices/loop3 org.freedesktop.UDisks2.Filesystem.Unmount",
                                "/org/freedesktop/UDisks2/block_devices/loop3 org.freedesktop.UDisks2.Loop.Delete"}));
}

TEST_F(EjectLiveTest, ARefusalIsTheReasonAndNoOtherDeviceIsEverAsked) {
    disks_.refuse = true;
    EXPECT_EQ(eject("/dev/loop3"), "Target is busy");
    EXPECT_EQ(disks_.calls.size(), 1u) << "the device was let go while still mounted";
    EXPECT_EQ(eject("/dev/sda1"), "not a loop device");
    EXPECT_EQ(eject("/dev/loop3/../sda"), "not a loop device");
    EXPECT_EQ(disks_.calls.size(), 1u);
}

}  // namespace
}  // namespace ulv::marrowick
