// Pellinor as the hub and a person meet it, end to end on a private desktop: the built bundle with its
// status item in the tray, the hub's commands answered with the app's fixed answers, the icon hidden
// and shown again while the hub runs, and the settings window, shown again by a second launch after it
// was closed. On failure a test shows the app's log.
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Link/SuiteLink.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/Notices.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <variant>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::runUntil;

fs::path outputFolder() {
    fs::path folder = fs::path(ULV_BINARY_DIR) / "test-output" / "HalvaneKit";
    fs::create_directories(folder);
    return folder;
}

class Pellinor : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.enter();
        fs::create_directories(sandbox_.path() + "/Applications");
        bundle_ = sandbox_.path() + "/Applications/Pellinor.app";
        // An identifier of its own in each test, so that copies of other tests are not taken for it.
        id_ = "com.quembly.halvane.dev.x" + sandbox_.unique();
        ASSERT_TRUE(test::TemporaryBundle::copy(ULV_PELLINOR_BUNDLE, bundle_, id_));
        const char* tray = std::getenv("ULV_TRAY_PID");
        ASSERT_TRUE(tray) << "the desktop has no tray host";
        trayHost_ = static_cast<pid_t>(std::stol(tray));
        ASSERT_TRUE(test::managerRuns() || runUntil(test::managerRuns));
    }
    void TearDown() override {
        if (HasFailure()) std::cerr << "--- the app's log ---\n" << log() << "--- end of the log ---\n";
        app_.reset();
    }

    std::string log() const { return test::contentOf(sandbox_.path() + "/state/Ulvastra/Logs/Halvane.log"); }
    std::size_t launches() const {
        const std::string all = log();
        std::size_t n = 0;
        for (auto at = all.find("launched: "); at != std::string::npos; at = all.find("launched: ", at + 1)) ++n;
        return n;
    }
    std::unique_ptr<test::ChildProcess> run() const {
        return std::make_unique<test::ChildProcess>(std::vector<std::string>{bundle_ + "/Contents/MacOS/Halvane"},
                                                    sandbox_.childEnvironment({}), test::ChildProcess::Stream::inherited);
    }
    void start() {
        app_ = run();
        ASSERT_GT(app_->pid(), 0);
        ASSERT_TRUE(runUntil([&] { return launches() == 1; })) << "the app did not start";
    }
    bool inTray() { return x_.embeds(trayHost_, app_->pid()); }
    Plist::Dictionary status() const {
        SuiteStatePreferences preferences;
        return SuiteStateFile(preferences).said(id_);
    }
    bool post(const std::string& command) { return Notices::post(ControlProtocol::channel(id_), command); }
    // The settings window's number once it shows.
    std::optional<std::uint32_t> settingsWindow() const {
        for (const ListedWindow& w : WindowList::onScreen(false))
            if (w.pid == app_->pid() && w.bounds.height() > 200) return w.number;
        return std::nullopt;
    }
    // "set-keys" over the link, as the hub sends it; the answer.
    std::optional<Plist::Dictionary> setKeys(const std::string& shortcut) {
        auto sender = SuiteLink::sender();
        Plist::Dictionary values{{std::string(ControlProtocol::SetKeys::request), Plist(std::int64_t{7})},
                                 {std::string(ControlProtocol::SetKeys::id), Plist(shortcut)},
                                 {std::string(ControlProtocol::SetKeys::modifiers), Plist(SuiteKeys::control)},
                                 {std::string(ControlProtocol::SetKeys::keyCode), Plist(std::int64_t{40})},
                                 {std::string(ControlProtocol::SetKeys::label), Plist("K")}};
        std::optional<LinkResult> answer;
        sender->send(SuiteCommand(ControlProtocol::Command::setKeys, values), id_,
                     [&](LinkResult result) { answer = std::move(result); });
        if (!runUntil([&] { return answer.has_value(); }) || !std::holds_alternative<SuiteReply>(*answer)) return std::nullopt;
        return std::get<SuiteReply>(*answer).values();
    }

    test::Sandbox sandbox_{"pellinor-desktop"};
    std::string bundle_;
    std::string id_;
    pid_t trayHost_ = -1;
    test::XClient x_;
    std::unique_ptr<test::ChildProcess> app_;
};

TEST_F(Pellinor, TheHubsCommandsGetTheFixedAnswersAndDisableLeavesItOn) {
    start();
    const auto said = [&](std::string_view key) {
        const Plist::Dictionary s = status();
        auto found = s.find(std::string(key));
        return found == s.end() ? std::optional<Plist>() : std::optional<Plist>(found->second);
    };
    ASSERT_TRUE(runUntil([&] { return said(ControlProtocol::Key::enabled) == Plist(true); }));
    EXPECT_EQ(said(ControlProtocol::Key::permissions), Plist("ok"));

    ASSERT_TRUE(post("disable"));
    // Any shortcut, whatever it is called, is refused; the answer comes after the "disable" was taken.
    for (const char* shortcut : {"Agents.shortcut", "anything"}) {
        SCOPED_TRACE(shortcut);
        const auto answer = setKeys(shortcut);
        ASSERT_TRUE(answer);
        ASSERT_TRUE(answer->contains(std::string(ControlProtocol::KeysAnswer::refused)));
        EXPECT_EQ(*answer->at(std::string(ControlProtocol::KeysAnswer::refused)).asText(),
                  "This app has no configurable shortcuts.");
        EXPECT_FALSE(answer->contains(std::string(ControlProtocol::KeysAnswer::done)));
    }
    EXPECT_EQ(said(ControlProtocol::Key::enabled), Plist(true)) << "disabled, still on";
    EXPECT_EQ(said(ControlProtocol::Key::permissions), Plist("ok"));
}

TEST_F(Pellinor, TheIconHidesWhileAskedToAndTheHubRunsAndShowsAgain) {
    start();
    ASSERT_TRUE(runUntil([&] { return inTray(); })) << "the status item is in the tray";
    // This test stands in for the hub: it holds the hub's name on its desktop's own bus.
    ASSERT_TRUE(BusName::claim(Suite::hub()));
    ASSERT_TRUE(post("hide-icon"));
    EXPECT_TRUE(runUntil([&] { return !inTray(); })) << "hidden";
    ASSERT_TRUE(post("show-icon"));
    EXPECT_TRUE(runUntil([&] { return inTray(); })) << "shown again";
}

TEST_F(Pellinor, TheSettingsWindowDescribesThePlanAndALaunchShowsItAgainOnceClosed) {
    start();
    ASSERT_TRUE(post("settings"));
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(runUntil([&] { return (window = settingsWindow()).has_value(); })) << "no settings window";
    EXPECT_EQ(test::XTools::property(*window, "WM_WINDOW_ROLE"), "WM_WINDOW_ROLE(STRING) = \"suite.settings\"");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const fs::path picture = outputFolder() / "pellinor-settings.png";
    ASSERT_TRUE(test::XTools::pictureOfScreen(picture.string()));
    EXPECT_TRUE(fs::exists(picture) && fs::file_size(picture) > 0);

    // Closed as a person closes it, through the window manager (which asks the window to close).
    xdotool("windowactivate --sync " + std::to_string(*window) + " key alt+F4");
    ASSERT_TRUE(runUntil([&] { return !settingsWindow(); })) << "closed";
    // A second launch asks the running copy to reopen, and quits.
    const auto again = run();
    EXPECT_TRUE(runUntil([&] { return settingsWindow().has_value(); })) << "shown again";
    EXPECT_EQ(launches(), 1u) << "one copy";
}

}  // namespace
}  // namespace ulv

int main(int argc, char** argv) {
    // The test observes notices of the suite's bus, which the application object delivers.
    QApplication app(argc, argv);
    ulv::Notices::start();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
