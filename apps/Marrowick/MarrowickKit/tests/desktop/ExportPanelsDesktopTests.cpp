// The crash export's live panels on a private desktop: the save panel offers ZIP files only, starts at
// the Desktop with the suggested name and adds ".zip" to a name typed without it; the saved file is shown
// through the file manager's bus interface when one serves it.
#include "MarrowickKit/Export/ExportCrashReports.h"
#include "MarrowickKit/Seams/FileManager.h"
#include "TestSupport/Sandbox.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <filesystem>

namespace ulv::marrowick {
namespace {

// Stands in for the desktop's file manager: records each call and the items it is asked to show.
class FileManagerStandIn : public QDBusVirtualObject {
public:
    QStringList shown;
    QStringList calls;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls += message.interface() + "." + message.member();
        if (message.member() == "ShowItems" && !message.arguments().isEmpty())
            shown += message.arguments().front().toStringList();
        if (!message.isReplyRequired()) return true;
        return connection.send(message.createReply());
    }
};

class ExportPanelsDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.enter();
        std::filesystem::create_directories(desktop_);
        test::ensureApplication();
    }

    test::Sandbox sandbox_{"export-panels"};
    std::string desktop_ = sandbox_.variables().at("HOME") + "/Desktop";
};

TEST_F(ExportPanelsDesktopTest, TheSavePanelOffersZipFilesFromTheDesktopAndAddsTheEnding) {
    QStringList filters;
    QString suffix, folder, suggested;
    QTimer::singleShot(0, [&] {
        // The panel runs modally: it is answered from inside its own loop once it shows.
        std::function<void()> answer = [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!panel) {
                QTimer::singleShot(50, answer);
                return;
            }
            filters = panel->nameFilters();
            suffix = panel->defaultSuffix();
            folder = panel->directory().absolutePath();
            if (auto* name = panel->findChild<QLineEdit*>()) {
                suggested = name->text();
                name->setText("Renamed");
            }
            QMetaObject::invokeMethod(panel, "accept");
        };
        answer();
    });
    const auto chosen = ExportCrashReports::Seams::live().choose("Ulvastra crash reports 2026-12-27.zip");
    EXPECT_EQ(filters, QStringList{"ZIP archives (*.zip)"});
    EXPECT_EQ(suffix, "zip");
    EXPECT_EQ(folder.toStdString(), desktop_);
    EXPECT_EQ(suggested, "Ulvastra crash reports 2026-12-27.zip");
    EXPECT_EQ(chosen, std::optional<std::string>(desktop_ + "/Renamed.zip"));
}

TEST_F(ExportPanelsDesktopTest, TheSavedFileIsShownThroughTheFileManagersInterface) {
    auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "file-manager-stand-in");
    ASSERT_TRUE(bus.isConnected());
    FileManagerStandIn standIn;
    ASSERT_TRUE(bus.registerVirtualObject(FileManager::path, &standIn));
    ASSERT_TRUE(bus.registerService(FileManager::service));
    ASSERT_TRUE(test::runUntil([] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(FileManager::service).value();
    }));

    const std::string file = desktop_ + "/Ulvastra crash reports 2026-12-27.zip";
    ExportCrashReports::Seams::live().reveal(file);
    EXPECT_TRUE(test::runUntil([&] { return !standIn.shown.isEmpty(); }));
    EXPECT_EQ(standIn.calls, QStringList{"org.freedesktop.FileManager1.ShowItems"});
    EXPECT_EQ(standIn.shown, QStringList{QUrl::fromLocalFile(QString::fromStdString(file)).toString()});
    bus.unregisterService(FileManager::service);
    QDBusConnection::disconnectFromBus("file-manager-stand-in");
}

}  // namespace
}  // namespace ulv::marrowick
