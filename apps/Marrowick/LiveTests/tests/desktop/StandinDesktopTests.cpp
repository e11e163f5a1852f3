// The stand-in tool app run from a temporary Applications folder on a private desktop: commands by
// notification and over the link, wrong routes, the status in the shared domain, quit-restoring,
// a second copy and the quit signals.
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Desktop/MenuSnapshot.h"
#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/State/SuiteState.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonKit/Link/SuiteSocket.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"
#include "Platform/Places/Places.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/Files.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace ulv;
namespace fs = std::filesystem;

namespace {

// The copy's own identifier: other runs of these tests on the machine (even beside it, in other
// sandboxes) then count as other programs, not as copies of this one.
std::string id;
std::optional<test::Sandbox> home;
fs::path sandbox;

using test::runUntil;
using test::XTools::visibleWindowsTitled;

std::string installCopy(const std::string& name, const std::string& identifier);

// HOME and the XDG folders of this process and of every program it starts, in a fresh folder.
void makeSandbox() {
    home.emplace("standin");
    home->enter();
    sandbox = home->path();
    fs::create_directories(sandbox / "Applications");
    id = std::string(ULV_STANDIN_ID) + ".x" + home->unique();
    installCopy("Standin", id);
}

// A copy of the stand-in in the temporary Applications folder under the identifier given; gives its
// executable.
std::string installCopy(const std::string& name, const std::string& identifier) {
    const auto bundle = sandbox / "Applications" / (name + ".app");
    if (!test::TemporaryBundle::copy(ULV_STANDIN_BUNDLE, bundle.string(), identifier)) std::abort();
    return (bundle / "Contents/MacOS/Standin").string();
}

std::string executable() { return (sandbox / "Applications/Standin.app/Contents/MacOS/Standin").string(); }

Plist::Dictionary status() {
    SuiteStatePreferences store;
    auto value = store.value(SuiteState::statusKey(id), SuiteState::domainHolding(id));
    if (!value || !value->asDictionary()) return {};
    return *value->asDictionary();
}

std::optional<Plist> statusValue(std::string_view key) {
    auto record = status();
    auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    return it->second;
}

std::string logText() { return test::contentOf(Places::logsFolder() + "/Standin.log"); }

// Whether a window titled "Standin Settings" with the settings window's role is on the desktop.
bool settingsWindowShows() {
    for (std::uint32_t window : test::XTools::visibleWindowsTitled("Standin Settings"))
        if (test::XTools::property(window, "WM_WINDOW_ROLE").find("\"suite.settings\"") != std::string::npos) return true;
    return false;
}

// Counts the notices of one name as they arrive, keeping the last user info.
struct Heard {
    explicit Heard(const std::string& name) {
        observer.observe(name, std::nullopt, [this](auto&, auto&, const std::optional<Plist>& info) {
            ++count;
            userInfo = info;
            if (onHeard) onHeard();
        });
    }
    Notices::Observer observer;
    int count = 0;
    std::optional<Plist> userInfo;
    std::function<void()> onHeard;
};

class Standin : public testing::Test {
protected:
    void SetUp() override {
        statusHeard = std::make_unique<Heard>(ControlProtocol::statusChannel(id));
        quittingHeard = std::make_unique<Heard>(ControlProtocol::quittingChannel(id));
    }
    void TearDown() override {
        if (HasFailure()) {
            for (auto& process : processes)
                std::fprintf(stderr, "--- app's standard error:\n%s\n", process->readAllStandardError().constData());
            std::fprintf(stderr, "--- app's log:\n%s\n", logText().c_str());
        }
        for (auto& process : processes)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
    }

    QProcess& launch(QStringList arguments = {}, const std::string& program = executable()) {
        processes.push_back(std::make_unique<QProcess>());
        auto& process = *processes.back();
        process.setProgram(QString::fromStdString(program));
        process.setArguments(arguments);
        process.start();
        return process;
    }

    // Starts the app and waits for its first status: by then it listens on both routes.
    QProcess& launchAndWait() {
        int before = statusHeard->count;
        auto& process = launch();
        EXPECT_TRUE(runUntil([&] { return statusHeard->count > before; })) << "no status from the app";
        return process;
    }

    void post(std::string_view word) { Notices::post(ControlProtocol::channel(id), std::string(word)); }

    // Posts the word and waits for the status it makes the app publish.
    void postAndWait(std::string_view word) {
        int before = statusHeard->count;
        post(word);
        ASSERT_TRUE(runUntil([&] { return statusHeard->count > before; })) << word;
    }

    LinkResult send(const SuiteCommand& command) {
        std::optional<LinkResult> result;
        auto sender = SuiteLink::sender();
        sender->send(command, id, [&](LinkResult r) { result = std::move(r); });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
        return result.value_or(LinkResult(LinkFailure::noAnswer));
    }

    static bool ended(QProcess& process) { return process.state() == QProcess::NotRunning; }

    std::unique_ptr<Heard> statusHeard;
    std::unique_ptr<Heard> quittingHeard;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(Standin, publishesItsStatusInTheSharedDomainAtLaunch) {
    launchAndWait();
    auto record = status();
    EXPECT_EQ(record[std::string(ControlProtocol::Key::protocolVersion)], Plist(ControlProtocol::version));
    EXPECT_EQ(record[std::string(ControlProtocol::Key::enabled)], Plist(true));
    EXPECT_EQ(record[std::string(ControlProtocol::Key::permissions)], Plist("ok"));
    ASSERT_TRUE(record[std::string(ControlProtocol::Key::keys)].asArray());
    EXPECT_EQ(record[std::string(ControlProtocol::Key::keys)].asArray()->size(), 1u);
    EXPECT_TRUE(fs::exists(SuiteSocket::path(id)));
}

struct SwitchCase {
    const char* word;
    bool enabled;
};

void PrintTo(const std::vector<SwitchCase>& steps, std::ostream* os) {
    for (const auto& step : steps) *os << step.word << " ";
}

class StandinSwitch : public Standin, public testing::WithParamInterface<std::vector<SwitchCase>> {};

TEST_P(StandinSwitch, enableAndDisableByNotificationAreRecordedInTheStatus) {
    launchAndWait();
    for (const auto& step : GetParam()) {
        postAndWait(step.word);
        EXPECT_EQ(statusValue(ControlProtocol::Key::enabled), Plist(step.enabled)) << step.word;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, StandinSwitch,
                         testing::Values(std::vector<SwitchCase>{{"disable", false}, {"enable", true}},
                                         std::vector<SwitchCase>{{"disable", false}, {"disable", false}},
                                         std::vector<SwitchCase>{{"enable", true}, {"disable", false}, {"enable", true}}),
                         [](const auto& info) {
                             std::string name;
                             for (const auto& step : info.param) name += std::string(name.empty() ? "" : "_") + step.word;
                             return name;
                         });

TEST_F(Standin, settingsByNotificationShowsTheSettingsWindow) {
    launchAndWait();
    EXPECT_FALSE(settingsWindowShows());
    postAndWait("settings");
    EXPECT_TRUE(runUntil([] { return settingsWindowShows(); }));
}

TEST_F(Standin, setKeysOverTheLinkIsAnsweredAndPublished) {
    launchAndWait();
    int before = statusHeard->count;
    auto result = send(SuiteCommand(ControlProtocol::Command::setKeys,
                                    {{"request", Plist(7)}, {"id", Plist("switch")}, {"modifiers", Plist(1)},
                                     {"keyCode", Plist(49)}, {"label", Plist("Space")}}));
    ASSERT_TRUE(std::holds_alternative<SuiteReply>(result));
    EXPECT_EQ(std::get<SuiteReply>(result).values(),
              (Plist::Dictionary{{"request", Plist(7)}, {"done", Plist(true)}}));
    ASSERT_TRUE(runUntil([&] { return statusHeard->count > before; }));
    auto keys = statusValue(ControlProtocol::Key::keys);
    ASSERT_TRUE(keys && keys->asArray() && keys->asArray()->size() == 1);
    const auto& entry = *keys->asArray()->front().asDictionary();
    EXPECT_EQ(entry.at("keyCode"), Plist(49));
    EXPECT_EQ(entry.at("modifiers"), Plist(1));
    EXPECT_EQ(entry.at("label"), Plist("Space"));

    auto refused = send(SuiteCommand(ControlProtocol::Command::setKeys,
                                     {{"id", Plist("nothing")}, {"modifiers", Plist(1)}, {"keyCode", Plist(49)}}));
    ASSERT_TRUE(std::holds_alternative<SuiteReply>(refused));
    EXPECT_EQ(std::get<SuiteReply>(refused).values(),
              (Plist::Dictionary{{"refused", Plist("This app has no shortcut named nothing.")}}));
}

TEST_F(Standin, menuOverTheLinkAnswersTheStatusMenu) {
    launchAndWait();
    auto result = send(SuiteCommand(ControlProtocol::Command::menu, {}));
    ASSERT_TRUE(std::holds_alternative<SuiteReply>(result));
    auto values = std::get<SuiteReply>(result).values();
    auto snapshot = MenuSnapshot::fromPlist(values.count("items") ? &values.at("items") : nullptr);
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->items.size(), 4u);
    EXPECT_EQ(snapshot->items[0].title, "Enabled");
    EXPECT_TRUE(snapshot->items[0].checked);
    EXPECT_TRUE(snapshot->items[1].separator);
    EXPECT_EQ(snapshot->items[2].title, "Settings\u2026");
    EXPECT_EQ(snapshot->items[2].key, ",");
    EXPECT_EQ(snapshot->items[2].modifiers, 1 << 18);
    EXPECT_FALSE(snapshot->items[2].items);
    ASSERT_TRUE(snapshot->items[3].items);
    EXPECT_EQ(snapshot->items[3].items->size(), 2u);
}

TEST_F(Standin, menuChooseOverTheLinkTriggersTheItem) {
    launchAndWait();
    int before = statusHeard->count;
    send(SuiteCommand(ControlProtocol::Command::menuChoose, {{"path", Plist(Plist::Array{Plist(0)})},
                                                             {"title", Plist("Enabled")}}));
    ASSERT_TRUE(runUntil([&] { return statusHeard->count > before && statusValue("enabled") == Plist(false); }));
}

struct WrongRoute {
    const char* word;
    bool byNotification;  // else over the link
};

void PrintTo(const WrongRoute& c, std::ostream* os) { *os << c.word << (c.byNotification ? " by notice" : " by link"); }

class StandinWrongRoute : public Standin, public testing::WithParamInterface<WrongRoute> {};

TEST_P(StandinWrongRoute, aWordOnTheWrongRouteIsRefusedAndChangesNothing) {
    launchAndWait();
    postAndWait("disable");
    const auto word = std::string(GetParam().word);
    if (GetParam().byNotification) {
        post(word);
        const std::string sentence = word + ": posted as a notification; nothing done (it comes over the link only)";
        EXPECT_TRUE(runUntil([&] { return logText().find(sentence) != std::string::npos; })) << logText();
    } else {
        int before = statusHeard->count;
        auto result = send(SuiteCommand(word, {}));
        ASSERT_TRUE(std::holds_alternative<SuiteReply>(result));
        EXPECT_TRUE(std::get<SuiteReply>(result).values().empty());
        // A command that acts afterwards publishes; a refused one must not have.
        postAndWait("report");
        EXPECT_EQ(statusHeard->count, before + 1);
    }
    EXPECT_EQ(statusValue("enabled"), Plist(false));
    EXPECT_FALSE(settingsWindowShows());
}

INSTANTIATE_TEST_SUITE_P(Words, StandinWrongRoute,
                         testing::Values(WrongRoute{"menu", true}, WrongRoute{"set-keys", true},
                                         WrongRoute{"menu-choose", true}, WrongRoute{"enable", false},
                                         WrongRoute{"settings", false}, WrongRoute{"quit-restoring", false}),
                         [](const auto& info) {
                             std::string name = info.param.word;
                             std::erase(name, '-');
                             return name + (info.param.byNotification ? "ByNotice" : "ByLink");
                         });

TEST_F(Standin, quitRestoringEndsTheRunningCopyAndSaysSo) {
    auto& running = launchAndWait();
    auto& asking = launch({"--quit-restoring"});
    ASSERT_TRUE(runUntil([&] { return ended(asking); }, 40));
    EXPECT_EQ(asking.exitCode(), 0);
    EXPECT_EQ(asking.readAllStandardOutput().toStdString(), "Standin has put everything back and quit.\n");
    ASSERT_TRUE(runUntil([&] { return ended(running) && quittingHeard->count > 0; }));
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0);
    EXPECT_TRUE(ControlProtocol::Quitting::isNotTheUsers(quittingHeard->userInfo));
    EXPECT_FALSE(fs::exists(SuiteSocket::path(id)));
}

TEST_F(Standin, quitRestoringOutsideTheBundleEndsWithTwo) {
    QProcess bare;
    bare.start(QString::fromUtf8(ULV_STANDIN_BARE), {"--quit-restoring"});
    ASSERT_TRUE(runUntil([&] { return bare.state() == QProcess::NotRunning; }));
    EXPECT_EQ(bare.exitCode(), 2);
    EXPECT_EQ(bare.readAllStandardError().toStdString(),
              "Standin --quit-restoring is run from inside the app: Standin.app/Contents/MacOS/Standin --quit-restoring\n");
}

TEST_F(Standin, quitRestoringWithoutARunningCopySaysItIsNotRunning) {
    auto& asking = launch({"--quit-restoring"});
    ASSERT_TRUE(runUntil([&] { return ended(asking); }));
    EXPECT_EQ(asking.exitCode(), 0);
    EXPECT_EQ(asking.readAllStandardOutput().toStdString(), "Standin is not running.\n");
}

TEST_F(Standin, aSecondCopyQuitsAndTheFirstShowsItsSettings) {
    auto& first = launchAndWait();
    auto& second = launch();
    ASSERT_TRUE(runUntil([&] { return ended(second); }));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_NE(logText().find("another copy of Standin is already running; this one is quitting"), std::string::npos);
    EXPECT_TRUE(runUntil([] { return settingsWindowShows(); }));
    EXPECT_FALSE(ended(first));
    EXPECT_EQ(quittingHeard->count, 0);
    EXPECT_TRUE(fs::exists(SuiteSocket::path(id)));
}

// An app of the suite no program here builds, so that no other copy of either flavor runs anywhere.
TEST_F(Standin, besideTheOtherFlavorACopyAlertsPostsItsQuittingNoticeAndQuits) {
    const std::string release = installCopy("Release", "com.quembly.kestley");
    const std::string development = installCopy("Development", "com.quembly.kestley.dev");
    Heard releaseStatus(ControlProtocol::statusChannel("com.quembly.kestley"));
    Heard developmentQuitting(ControlProtocol::quittingChannel("com.quembly.kestley.dev"));
    auto& installed = launch({}, release);
    ASSERT_TRUE(runUntil([&] { return releaseStatus.count > 0; }));

    auto& later = launch({}, development);
    // The alert's title bar names the program, as the program names itself.
    std::vector<std::uint32_t> alerts;
    ASSERT_TRUE(runUntil([&] { return !(alerts = visibleWindowsTitled("Standin", later.processId())).empty(); }));
    EXPECT_NE(logText().find("the installed copy of Standin is running, which keeps the same content; this one is "
                             "quitting. Quit that one first."),
              std::string::npos);
    EXPECT_EQ(developmentQuitting.count, 0) << "the notice comes once the alert is closed";
    EXPECT_FALSE(ended(later));

    test::XTools::pressKeyIn(alerts.front(), "Return");
    ASSERT_TRUE(runUntil([&] { return ended(later) && developmentQuitting.count > 0; }));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(ControlProtocol::Quitting::isNotTheUsers(developmentQuitting.userInfo));
    EXPECT_FALSE(ended(installed));
}

// Another app than the test above, since the two may run at the same time.
TEST_F(Standin, aQuitSignalEndsACopyWhileItsOtherFlavorAlertWaits) {
    const std::string release = installCopy("Release", "com.quembly.gorrish");
    const std::string development = installCopy("Development", "com.quembly.gorrish.dev");
    Heard releaseStatus(ControlProtocol::statusChannel("com.quembly.gorrish"));
    launch({}, release);
    ASSERT_TRUE(runUntil([&] { return releaseStatus.count > 0; }));
    auto& later = launch({}, development);
    ASSERT_TRUE(runUntil([&] { return !visibleWindowsTitled("Standin", later.processId()).empty(); }));
    ::kill(static_cast<pid_t>(later.processId()), SIGTERM);
    EXPECT_TRUE(runUntil([&] { return ended(later); }));
}

class StandinSignal : public Standin, public testing::WithParamInterface<int> {};

TEST_P(StandinSignal, aQuitSignalClosesTheSocketBeforeTheQuittingNotice) {
    auto& running = launchAndWait();
    ASSERT_TRUE(fs::exists(SuiteSocket::path(id)));
    std::optional<bool> socketThereAtNotice;
    quittingHeard->onHeard = [&] { socketThereAtNotice = fs::exists(SuiteSocket::path(id)); };
    ::kill(static_cast<pid_t>(running.processId()), GetParam());
    ASSERT_TRUE(runUntil([&] { return socketThereAtNotice.has_value() && ended(running); }));
    EXPECT_FALSE(*socketThereAtNotice);
    EXPECT_FALSE(ControlProtocol::Quitting::isNotTheUsers(quittingHeard->userInfo));
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, StandinSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    makeSandbox();
    QCoreApplication app(argc, argv);
    Notices::start();
    int result = RUN_ALL_TESTS();
    home.reset();
    return result;
}
