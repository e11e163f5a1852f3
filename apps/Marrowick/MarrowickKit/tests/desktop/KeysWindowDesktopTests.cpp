// The keyboard-shortcuts window over the managed apps' live seams beside the built Dulmere and a
// stand-in app that reports keys of its own: keys recorded in the window reach Dulmere, which
// applies them; keys that clash with the other app's are saved and then warned about; Dulmere's own
// refusal shows in its row. On failure the test shows Dulmere's log.
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/State/MemoryStore.h"
#include "CommonCore/State/SuiteStateMemory.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonKit/Ui/Look.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/Keys/KeysRequests.h"
#include "MarrowickKit/Keys/KeysView.h"
#include "MarrowickKit/Keys/KeysWindow.h"
#include "MarrowickKit/Seams/MemorySeams.h"
#include "MarrowickKit/Seams/SystemSeams.h"
#include "MarrowickKit/Tours/TourQueue.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "MarrowickKit/Views/KeptCurrent.h"
#include "../PictureChecks.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TestOutput.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

#include <filesystem>
#include <iostream>

namespace ulv::marrowick {
namespace {

using ulv::test::runUntil;
namespace fs = std::filesystem;

struct KeysWindowBesideDulmere : ::testing::Test {
    void SetUp() override {
        sandbox.enter();
        ulv::test::ensureApplication();
        fs::create_directories(sandbox.path() + "/state/Ulvastra/Logs");
        const std::string apps = sandbox.path() + "/Applications";
        fs::create_directories(apps);
        dulmereBundle = apps + "/Dulmere.app";
        ASSERT_TRUE(test::TemporaryBundle::copy(ULV_DULMERE_BUNDLE, dulmereBundle, dulmereID));
        test::TemporaryBundle::make(apps, "Stand-in", "Probe", ULV_WORKSPACE_PROBE,
                                    {{"CFBundleIdentifier", Plist(standInID)}, {"CFBundleExecutable", Plist("Probe")}});
        standInBundle = apps + "/Stand-in.app";
        ASSERT_TRUE(test::managerRuns() || runUntil(test::managerRuns));
        // The stand-in reports one shortcut, Ctrl+Alt+J, as a suite app does.
        SuiteKeys::Entry open(standInID, "open", SuiteKeys::Kind::shortcut, SuiteKeys::control | SuiteKeys::option,
                              38, "J", "Open the stand-in", true, true);
        SuiteStateFile(shared).say({{std::string(ControlProtocol::Key::protocolVersion), Plist(std::int64_t{1})},
                                    {std::string(ControlProtocol::Key::keys), Plist(Plist::Array{Plist(open.plist())})}},
                                   standInID);
        standIn = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{standInBundle + "/Contents/MacOS/Probe"}, sandbox.childEnvironment(),
            test::ChildProcess::Stream::inherited);
        dulmere = std::make_unique<test::ChildProcess>(std::vector<std::string>{dulmereBundle + "/Contents/MacOS/Fennic"},
                                                       sandbox.childEnvironment({{"FENNIC_TEST_HOOK", "1"}}),
                                                       test::ChildProcess::Stream::inherited);
        ASSERT_TRUE(runUntil([&] { return SuiteStateFile(shared).keysSaidBy(dulmereID).has_value(); }))
            << "Dulmere reported its keys";
        makeApps();
    }
    void TearDown() override {
        if (HasFailure())
            std::cerr << "--- Dulmere's log ---\n" << log() << "--- end of the log ---\n";
        window.reset();
        apps.reset();
        dulmere.reset();
        standIn.reset();
    }
    std::string log() const { return test::contentOf(sandbox.path() + "/state/Ulvastra/Logs/Fennic.log"); }

    void makeApps() {
        auto clock = std::make_shared<MainClock>();
        HubServices services{std::make_shared<SystemWorkspace>(), std::make_shared<DistributedMessenger>(),
                             SuiteLink::sender(), std::make_shared<SavedStatus>(), clock,
                             [](const LogMessage& m) { std::cerr << "hub: " << m.text() << "\n"; }};
        auto neighbours = memory.neighbours();
        neighbours.keysRequests = [](HubClock& c) { return SentKeysRequests::make(c); };
        neighbours.keptCurrent = [](KeptCurrent::Source s, HubClock& c) { return KeptCurrentLooks::make(std::move(s), c); };
        neighbours.tours = [](TourQueue::Source s, HubClock& c) {
            return std::make_unique<HubTourQueue>(std::move(s), c, [](const LogMessage&) {});
        };
        auto dulmereApp = ManagedApp::of(Suite::App::fennic, "", std::nullopt);
        dulmereApp.bundleID = dulmereID;
        Apps::Options options;
        options.testApps = {{dulmereApp, dulmereBundle}, {standInApp, standInBundle}};
        options.matchesIcons = false;
        // No suite app is on, so that starting the managed apps launches nothing.
        settings.setAppsOn({});
        apps = std::make_unique<Apps>(services, settings, neighbours, searches.factory(), options);
        apps->startUp();
        window = std::make_unique<KeysWindowController>(*apps);
        apps->onChange = [this] { window->refresh(); };
        ASSERT_TRUE(runUntil([&] { return apps->status(standInApp).isRunning; })) << "the stand-in counts as running";
    }

    // Dulmere's rows that take a shortcut, in the order Dulmere reported them.
    std::vector<KeysRowView*> dulmereShortcutRows() {
        std::vector<KeysRowView*> rows;
        if (auto* group = window->keysView().group(dulmereID))
            for (auto* row : group->rowViews())
                if (row->recorder() && row->recorder()->kind() == SuiteKeys::Kind::shortcut)
                    rows.push_back(row);
        return rows;
    }
    std::optional<SuiteKeys::Entry> reported(const std::string& id) {
        for (const auto& entry : SuiteStateFile(shared).keysSaidBy(dulmereID).value_or(std::vector<SuiteKeys::Entry>{}))
            if (entry.id == id)
                return entry;
        return std::nullopt;
    }
    // Clicks the recorder in the active window and types the keys through the X server.
    void record(KeysRecorder* recorder, const std::string& keys) {
        ASSERT_TRUE(runUntil([&] { return QGuiApplication::focusWindow() == window->window()->windowHandle(); }));
        // Clicked again while a refill still moves the rows under the pointer; never a second time
        // once it records, which would end the recording.
        for (int attempt = 0; attempt < 5 && !recorder->isRecording(); ++attempt) {
            const QPoint centre = recorder->mapToGlobal(recorder->rect().center());
            ASSERT_TRUE(test::XTools::clickAt(centre.x(), centre.y()));
            runUntil([&] { return recorder->isRecording(); }, 2);
        }
        ASSERT_TRUE(recorder->isRecording());
        ASSERT_TRUE(test::XTools::pressKey(keys));
    }

    test::Sandbox sandbox{"keys-window"};
    std::string dulmereID = Suite::fennic() + ".x" + sandbox.unique();
    std::string standInID = Suite::identifier(Suite::App::orrelan) + ".x" + sandbox.unique();
    std::string dulmereBundle, standInBundle;
    ManagedApp standInApp = [this] {
        auto app = ManagedApp::of(Suite::App::orrelan, "", std::nullopt);
        app.bundleID = standInID;
        return app;
    }();
    SuiteStatePreferences shared;
    std::unique_ptr<test::ChildProcess> standIn, dulmere;
    MemoryNeighbours memory;
    MemoryCrashSearches searches;
    MemoryStore store;
    SuiteStateMemory hubShared;
    HubSettings settings{store, SuiteStateFile(hubShared), Suite::identifier(Suite::App::hub)};
    std::unique_ptr<Apps> apps;
    std::unique_ptr<KeysWindowController> window;
};

TEST_F(KeysWindowBesideDulmere, NewKeysReachDulmereAndKeysThatClashAreSavedThenWarnedAbout) {
    window->show();
    ASSERT_TRUE(runUntil([&] { return dulmereShortcutRows().size() >= 2; })) << "Dulmere's shortcuts are listed";
    auto* row = dulmereShortcutRows()[0];
    const std::string id = row->key().id;

    record(row->recorder(), "ctrl+alt+j");
    ASSERT_TRUE(runUntil([&] {
        const auto entry = reported(id);
        return entry && entry->keyCode == 38 && entry->modifiers == (SuiteKeys::control | SuiteKeys::option);
    })) << "Dulmere applied the keys and reported them";
    ASSERT_TRUE(runUntil([&] { return row->recorder()->phase().is == KeysRecorder::Phase::Case::showing; }));
    ASSERT_TRUE(row->outcome()) << "the save is warned about";
    EXPECT_FALSE(row->outcome()->isProblem);
    EXPECT_NE(row->outcome()->text.find("Open the stand-in"), std::string::npos) << row->outcome()->text;
    ASSERT_TRUE(runUntil([&] {
        const auto pills = row->pills();
        return window->keysView().showsClash() && !pills.empty() && pills[0]->severity() == SuiteKeys::Severity::clash;
    })) << "the refill tags the clash";
    EXPECT_EQ(row->recorder()->text().toStdString(), "Ctrl+Alt+J");

    // The picture, and the orange of the clash read from it.
    const QImage shown = pictures::picture(window->window(), "keys-window-clash");
    EXPECT_GT(pictures::pixelsNear(shown, Look::orange()), 30) << "the clash sign and pill show in orange";
}

TEST_F(KeysWindowBesideDulmere, DulmeresRefusalShowsInTheRowAndItsKeysStay) {
    window->show();
    ASSERT_TRUE(runUntil([&] { return dulmereShortcutRows().size() >= 2; }));
    auto* first = dulmereShortcutRows()[0];
    auto* second = dulmereShortcutRows()[1];
    const auto before = reported(second->key().id);
    ASSERT_TRUE(before);
    record(first->recorder(), "ctrl+alt+j");
    ASSERT_TRUE(runUntil([&] { return reported(first->key().id)->keyCode == 38; }));
    ASSERT_TRUE(runUntil([&] { return first->recorder()->phase().is == KeysRecorder::Phase::Case::showing; }));
    // Dulmere's second shortcut on the keys its first one holds now.
    record(second->recorder(), "ctrl+alt+j");
    ASSERT_TRUE(runUntil([&] { return second->outcome() && second->outcome()->isProblem; }))
        << "the app's refusal, shown in orange";
    EXPECT_EQ(second->shownOutcome(), second->outcome()->text);
    EXPECT_EQ(reported(second->key().id)->keyCode, before->keyCode);
}

}  // namespace
}  // namespace ulv::marrowick
