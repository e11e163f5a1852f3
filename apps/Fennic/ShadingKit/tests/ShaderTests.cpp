// The engine through its seams, without a desktop: one entry for a window however often it is
// asked for, the colour's deadline and a colour that comes late, hiding that fails and is put back,
// rolling down where the strip stands, the quit that brings every window back and stops what was
// still on its way, the strips said, and the triggers around the strip pressed last and dragged.
#include "ShadingKit/Engine/Shader.h"

#include "CommonCore/Geometry/OffScreen.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/Desktop/Accessibility.h"
#include "ShadingCore/Record/ParkedFile.h"
#include "ShadingKit/Access/ShadeDesk.h"
#include "ShadingKit/Access/ShadeWindow.h"
#include "ShadingKit/Record/ShadedRecord.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <unistd.h>

namespace ulv {
namespace {

// A window that does what it is told to, and remembers what was done to it.
class FakeWindow : public ShadeWindow {
public:
    explicit FakeWindow(std::optional<std::uint32_t> number, Point at = {100, 120}, Size size = {640, 400})
        : number_(number), at_(at), size_(size) {}

    std::int32_t pidValue = ::getpid();
    bool readable = true;
    bool movable = true;
    bool minimizes = true;   // setMinimized(true) works
    bool putsBack = true;    // restore works
    bool own = false;        // one of this app's own windows
    mutable std::vector<std::string> done;
    mutable std::optional<Point> restoredTo;
    mutable bool minimized = false;
    mutable int positionReadings = 0;  // by the watcher alone

    std::optional<std::uint32_t> number() const override { return number_; }
    std::int32_t pid() const override { return pidValue; }
    bool isOwn() const override { return own; }
    bool isMinimized() const override { return minimized; }
    std::optional<Point> position() const override { return readable ? std::optional<Point>(at_) : std::nullopt; }
    std::optional<Size> size() const override { return readable ? std::optional<Size>(size_) : std::nullopt; }
    bool isSame(const ShadeWindow& other) const override { return &other == this; }
    bool bringBack(Point, Size, const std::vector<Rect>&) const override { return true; }
    Reading readPosition() const override {
        ++positionReadings;
        return Reading{at_, false};
    }
    std::optional<std::string> title() const override { return "notes"; }
    void move(Point to) const override { at_ = to; }
    bool moveChecked(Point to, Size, const std::vector<Rect>&) const override {
        done.push_back("put back");
        at_ = to;
        return true;
    }
    bool canMove() const override { return movable; }
    bool isFullScreen() const override { return false; }
    void setPosition(Point to) const override { at_ = to; }
    bool setMinimized(bool m) const override {
        done.push_back(m ? "minimize" : "unminimize");
        if (m && !minimizes) return true;  // accepted, but the window never goes
        minimized = m;
        return true;
    }
    void withEnhancedUIOff(const std::function<void()>& body) const override { body(); }
    bool restore(Point to, Size, const std::vector<Rect>&, bool raise, bool unminimize,
                 std::optional<std::uint32_t>) const override {
        done.push_back(std::string("restore") + (raise ? " raising" : "") + (unminimize ? " from the Dock" : ""));
        if (!putsBack) return false;
        restoredTo = to;
        at_ = to;
        minimized = false;
        return true;
    }
    void closeOrMinimize(Shader::AfterUnshading after) const override {
        done.push_back(after == Shader::AfterUnshading::close ? "close" : "minimize after");
    }
    bool isStandardWindow() const override { return true; }
    void raise() const override { done.push_back("raise"); }

    Point at() const { return at_; }

private:
    std::optional<std::uint32_t> number_;
    mutable Point at_;
    Size size_;
};

class FakeDesk : public ShadeDesk {
public:
    HideLook::Parking::Kind parks = HideLook::Parking::Kind::parked;
    mutable int parkings = 0;
    std::vector<std::shared_ptr<ShadeWindow>> appWindows;

    std::function<void()> parking = [] {};  // told as each parking begins
    HideLook::Parking park(const ShadeWindow& window, Point from, Size size, const std::vector<Rect>&) const override {
        parking();
        ++parkings;
        using Kind = HideLook::Parking::Kind;
        switch (parks) {
        case Kind::parked: window.setPosition(Point{-636, 1079}); return HideLook::Parking::parked(from, {-636, 1079}, size, "notes");
        case Kind::minimized: window.setMinimized(true); return HideLook::Parking::minimized(from, size, "notes");
        case Kind::notHidden: return HideLook::Parking::notHidden(Point{300, 310});
        case Kind::unreadable: return HideLook::Parking::unreadable();
        case Kind::unmoved: return HideLook::Parking::unmoved();
        }
        return {};
    }
    AppFacts facts(const Processes::RunningApp&) const override { return AppFacts{"Editor", 1.7e9, "org.example.editor"}; }
    bool isOutOfSight(const Rect& frame, const std::vector<Rect>& displays) const override {
        return !frame.intersects(displays.front());
    }
    std::vector<FromDock> restoreFromDock(const std::vector<DockEntry>& windows) const override {
        std::vector<FromDock> out;
        for (const auto& w : windows) out.push_back(FromDock{true, w.window});
        return out;
    }
    bool isRunning(std::int32_t, std::optional<double>) const override { return true; }
    bool windowServerHas(std::uint32_t) const override { return true; }
    std::optional<std::string> programOf(std::optional<std::uint32_t>, std::int32_t) const override { return std::nullopt; }
    std::vector<Launch> launches(const std::string&) const override { return {}; }
    bool canShade(const ShadeWindow& w, const ShadeWindow::Look& look, std::int32_t) const override {
        return look.position && look.size && w.canMove() && !look.isMinimized;
    }
    std::vector<std::shared_ptr<ShadeWindow>> windows(std::int32_t) const override { return appWindows; }
};

struct MemoryFile : RecordFile {
    std::string folder() const override { return "/memory"; }
};

class ShaderTest : public ::testing::Test {
protected:
    std::deque<Shader::Work> reads, mains;
    std::vector<std::pair<double, Shader::Work>> laters;
    std::vector<std::pair<std::uint32_t, std::function<void(std::optional<QColor>)>>> colours;
    std::vector<std::string> lines, texts;
    std::map<std::string, std::string> files;
    test::TemporaryFolder lockFolder;  // what the record's lock is taken on
    int beeps = 0;
    bool dock = false;
    std::shared_ptr<FakeDesk> desk = std::make_shared<FakeDesk>();
    std::vector<ListedWindow> listed;
    std::map<std::string, std::function<void()>> heard;
    std::shared_ptr<ShadedRecord> store;
    bool unreadable = false;  // the record on disk cannot be opened
    bool granted = true;      // the Accessibility permission
    std::vector<Rect> displays{Rect(0, 0, 1920, 1080)};
    std::unique_ptr<Shader> shader;

    void SetUp() override {
        shader.reset();
        reads.clear(), mains.clear(), laters.clear(), colours.clear(), lines.clear(), texts.clear(), files.clear();
        beeps = 0;
        dock = false;
        unreadable = false;
        granted = true;
        desk = std::make_shared<FakeDesk>();
        RecordDisk disk;
        disk.exists = [this](const std::string& p) { return files.contains(p); };
        disk.read = [this](const std::string& p) {
            if (unreadable) return Files::PlainRead{Files::PlainRead::Kind::failed, {}, "unreadable"};
            if (!files.contains(p)) return Files::PlainRead{Files::PlainRead::Kind::missing, {}, {}};
            return Files::PlainRead{Files::PlainRead::Kind::read, files.at(p), {}};
        };
        // A record that cannot be opened cannot be set aside either: it stays unread.
        disk.moveWithoutReplacing = [](const std::string&, const std::string&) -> std::optional<std::string> {
            return std::string("not on this disk");
        };
        disk.now = [] { return Date{}; };
        disk.makeFolders = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
        disk.replace = [this](const std::string& p, std::string_view bytes) -> std::optional<std::string> {
            files[p] = std::string(bytes);
            return std::nullopt;
        };
        disk.lock = [this](const std::string&) { return std::make_shared<const Files::ExclusiveLock>(lockFolder.path()); };
        disk.remove = [this](const std::string& p) -> std::optional<std::string> {
            files.erase(p);
            return std::nullopt;
        };
        auto record = std::make_shared<ShadedRecord>(std::make_shared<MemoryFile>(),
                                                     [this](const LogMessage& m) { lines.push_back(m.text()); }, disk);
        record->isRead = true;
        store = record;

        Shader::Seams s;
        s.record = record;
        s.desk = desk;
        s.hasAccess = [this] { return granted; };
        s.displays = [this] { return displays; };
        s.read = [this](Shader::Work w) { reads.push_back(std::move(w)); };
        s.backOnMain = [this](Shader::Work w) { mains.push_back(std::move(w)); };
        s.announce = [this](const std::string&, const std::string& text) { texts.push_back(text); };
        s.beep = [this] { ++beeps; };
        s.after = [this](double seconds, Shader::Work w) { laters.emplace_back(seconds, std::move(w)); };
        s.showsStrips = false;
        s.hidesInDock = [this] { return dock; };
        s.titleBarColour = [this](std::uint32_t n, std::function<void(std::optional<QColor>)> then) {
            colours.emplace_back(n, std::move(then));
        };
        s.mayCapture = [] { return true; };
        s.listed = [this] { return listed; };
        s.drainRead = [this](double) {
            runReads();
            return true;
        };
        s.hear = [this](const std::string& name, std::function<void()> handler) {
            heard[name] = std::move(handler);
            return Subscription([this, name] { heard.erase(name); });
        };
        s.say = [this](const LogMessage& m) { lines.push_back(m.text()); };
        addTriggers(s.triggers);
        adjust(s);
        shader = std::make_unique<Shader>(std::move(s));
        shader->matchTitleBarColour = false;
    }

    void runReads() {
        while (!reads.empty()) {
            auto w = std::move(reads.front());
            reads.pop_front();
            w();
        }
    }
    void runMains() {
        while (!mains.empty()) {
            auto w = std::move(mains.front());
            mains.pop_front();
            w();
        }
    }
    // Both queues until neither has work.
    void settle() {
        while (!reads.empty() || !mains.empty()) {
            runReads();
            runMains();
        }
    }
    void fireLaters(double seconds) {
        auto due = std::move(laters);
        laters.clear();
        for (auto& [s, w] : due)
            if (s == seconds) w();
            else laters.emplace_back(s, std::move(w));
    }
    nlohmann::json record() const {
        auto found = files.find("/memory/" + std::string(ParkedFile::name));
        return found == files.end() ? nlohmann::json() : nlohmann::json::parse(found->second);
    }
    bool logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // What the triggers ask of the desktop, for the tests that need them.
    virtual void addTriggers(TriggerSeams&) {}
    // Anything else a test's engine is made with.
    virtual void adjust(Shader::Seams&) {}
};

TEST_F(ShaderTest, aWindowAskedForTwiceIsShadedOnceAndSilently) {
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    shader->shade(w, false);
    EXPECT_EQ(shader->pending().size(), 1u);
    settle();
    shader->shade(w, false);
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    EXPECT_TRUE(shader->pending().empty());
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(desk->parkings, 1);
    const auto& e = *shader->entries().front();
    EXPECT_EQ(e.windowID, 41u);
    EXPECT_EQ(e.appName, "Editor");
    EXPECT_EQ(e.originalPosition, (Point{100, 120}));
    EXPECT_EQ(e.parkedPosition, (Point{-636, 1079}));
    EXPECT_EQ(e.strip->title(), "notes \u2014 Editor");
    EXPECT_EQ(e.strip->frame().origin, (Point{100, 120})) << "the strip stands at the window's corner";
    EXPECT_TRUE(logged("shaded window of Editor from (100, 120), parked at (-636, 1079), no tint"));
    EXPECT_FALSE(e.strip->isVisible()) << "strips are made, but not shown, when they are not to be";
}

TEST_F(ShaderTest, theAppsNextWindowInSightBecomesItsMainWindowAndTheStripComesFrontAgain) {
    auto w = std::make_shared<FakeWindow>(41);
    auto minimized = std::make_shared<FakeWindow>(42);
    minimized->minimized = true;
    auto next = std::make_shared<FakeWindow>(43, Point{500, 500});
    auto after = std::make_shared<FakeWindow>(44, Point{600, 500});
    desk->appWindows = {w, minimized, next, after};
    shader->shade(w, false);
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    EXPECT_EQ(next->done, (std::vector<std::string>{"raise"})) << "the first one in sight, and only it";
    EXPECT_TRUE(after->done.empty());
    EXPECT_TRUE(minimized->done.empty());
    EXPECT_TRUE(std::count(w->done.begin(), w->done.end(), "raise") == 0) << "never the shaded one";
    ASSERT_EQ(laters.size(), 1u);
    EXPECT_EQ(laters.front().first, 0.2);
}

TEST_F(ShaderTest, theAppsFocusIsPassedOnBeforeItsWindowIsHidden) {
    auto w = std::make_shared<FakeWindow>(41);
    auto next = std::make_shared<FakeWindow>(43, Point{500, 500});
    desk->appWindows = {w, next};
    std::optional<bool> raisedWhenParked;
    desk->parking = [&] {
        if (!raisedWhenParked) raisedWhenParked = !next->done.empty();
    };
    shader->shade(w, false);
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    EXPECT_EQ(next->done, (std::vector<std::string>{"raise"})) << "the next window was never raised";
    ASSERT_TRUE(raisedWhenParked) << "the window was never parked";
    EXPECT_TRUE(*raisedWhenParked) << "the app's next window is raised before the shaded one is parked";
}

TEST_F(ShaderTest, aWindowRolledUpSinceTheProbeIsNotGivenTheFocus) {
    auto first = std::make_shared<FakeWindow>(41);
    auto second = std::make_shared<FakeWindow>(42, Point{500, 500});
    desk->appWindows = {first, second};
    shader->shade(first, false);
    shader->shade(second, false);
    runReads();  // each probe finds the other window in sight
    settle();
    ASSERT_EQ(shader->entries().size(), 2u);
    EXPECT_EQ(std::count(second->done.begin(), second->done.end(), "raise"), 1) << "still in sight as the first went";
    EXPECT_EQ(std::count(first->done.begin(), first->done.end(), "raise"), 0) << "rolled up before the second went";
}

TEST_F(ShaderTest, withoutThePermissionTheTickOnlyTellsIt) {
    bool granted = false;
    std::vector<bool> told;
    Shader::Seams s;
    s.hasAccess = [&] { return granted; };
    s.announce = [this](const std::string&, const std::string& text) { texts.push_back(text); };
    s.say = [](const LogMessage&) {};
    Shader without(std::move(s));
    without.onAccessChecked = [&](bool g) { told.push_back(g); };
    without.tick();
    without.tick();
    EXPECT_EQ(without.tickCount(), 0);
    EXPECT_TRUE(texts.empty()) << "nothing is said";
    granted = true;
    without.tick();
    EXPECT_EQ(without.tickCount(), 1);
    EXPECT_EQ(told, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(texts, (std::vector<std::string>{"v1;"}));
}

TEST_F(ShaderTest, theTicksWithThePermissionLookForOrphansEveryThirdWhenNothingIsPendingAndAtTheWindowsEveryFifth) {
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    // A window a previous run left parked, whose app has not shown it again.
    ParkedRecord left;
    left.pid = 4242;
    left.windowID = 99;
    left.appLaunchTime = 1.7e9;
    left.bundleID = "org.example.other";
    shader->orphaned().waiting.push_back(left);
    w->positionReadings = 0;

    std::vector<std::int64_t> orphansLooked, windowsLooked;
    for (int tick = 1; tick <= 11; ++tick) {
        // Without the permission a tick neither counts nor looks at anything.
        granted = false;
        shader->tick();
        EXPECT_FALSE(shader->orphaned().looking);
        EXPECT_TRUE(reads.empty());
        granted = true;

        if (tick == 4) shader->shade(std::make_shared<FakeWindow>(42, Point{300, 300}), false);  // still pending
        const int readBefore = w->positionReadings;
        shader->tick();
        ASSERT_EQ(shader->tickCount(), tick);
        if (shader->orphaned().looking) orphansLooked.push_back(tick);
        settle();
        if (w->positionReadings > readBefore) windowsLooked.push_back(tick);
        ASSERT_FALSE(shader->orphaned().waiting.empty()) << "the orphan waits for its app on tick " << tick;
    }
    EXPECT_EQ(orphansLooked, (std::vector<std::int64_t>{1, 7, 10})) << "not on 4, while a window was on its way";
    EXPECT_EQ(windowsLooked, (std::vector<std::int64_t>{1, 6, 11}));
}

TEST_F(ShaderTest, theParkedHookFollowsEverySaveButNotWhileThePreviousRunsRecordIsUnread) {
    int changed = 0;
    shader->onParkedChanged = [&] { ++changed; };
    shader->saveRecord();
    EXPECT_EQ(changed, 1) << "an empty record is cleared, and told";
    EXPECT_TRUE(record().is_null());
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    settle();
    EXPECT_EQ(changed, 3) << "when the entry is made and when the window is hidden";

    unreadable = true;
    store->isRead = false;
    shader->saveRecord();
    EXPECT_EQ(changed, 3) << "nothing is written over the previous run's record";
    EXPECT_EQ(record().size(), 1u);
}

TEST_F(ShaderTest, aWindowShadedWhileThePreviousRunsRecordIsReadIsSavedWithItOnceItIsIn) {
    ParkedRecord left = ParkedRecord::ofShaded(4242, 99, 1.7e9, Point{1916, 1079}, Size{640, 400}, Point{10, 10},
                                               std::string("org.example.other"), false);
    files["/memory/" + std::string(ParkedFile::name)] = ParkedFile::encode({left}).bytes;
    store->isRead = false;
    shader->tick();  // starts reading it on the read queue
    ASSERT_TRUE(shader->orphaned().isReadingRecord());
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    const auto saved = record();
    ASSERT_TRUE(saved.is_array() && saved.size() == 2u) << saved.dump();
    EXPECT_EQ(saved[0]["windowID"], 41);
    EXPECT_EQ(saved[1]["windowID"], 99) << "the previous run's window stays recorded";
    EXPECT_FALSE(logged("the record of shaded windows is not saved until the previous run's record can be read"));
}

TEST_F(ShaderTest, aWindowThatCannotBeShadedIsRefusedAtTheProbeWithABeepUnlessQuiet) {
    for (bool quiet : {false, true}) {
        beeps = 0;
        auto w = std::make_shared<FakeWindow>(41);
        w->minimized = true;
        shader->shade(w, quiet);
        settle();
        EXPECT_TRUE(shader->entries().empty());
        EXPECT_TRUE(shader->pending().empty());
        EXPECT_EQ(beeps, quiet ? 0 : 1);
        EXPECT_TRUE(lines.empty()) << "nothing is logged";
    }
}

TEST_F(ShaderTest, theRecordHoldsTheWindowFromItsStripOnFirstWithTheSpotThenTheParkedPoint) {
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    runReads();  // the probe, which reads the facts before hiding too
    runMains();  // the entry: the record is written before the window is hidden
    auto first = record();
    ASSERT_TRUE(first.is_array() && first.size() == 1);
    EXPECT_EQ(first[0]["windowID"], 41);
    EXPECT_EQ(first[0]["restoreX"], 100);
    EXPECT_EQ(first[0]["restoreY"], 120);
    EXPECT_FALSE(first[0].contains("inDock"));
    EXPECT_FALSE(first[0].contains("lostSince"));
    EXPECT_NE(first[0]["parkedX"], -636) << "first the spot computed for it";
    settle();
    auto second = record();
    EXPECT_EQ(second[0]["parkedX"], -636);
    EXPECT_EQ(second[0]["parkedY"], 1079);
    EXPECT_EQ(second[0]["bundleID"], "org.example.editor");
}

TEST_F(ShaderTest, waitsHalfASecondForTheColourThenGoesOnUntintedAndALateColourStillTints) {
    shader->matchTitleBarColour = true;
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    settle();
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours.front().first, 41u);
    ASSERT_EQ(laters.size(), 1u);
    EXPECT_EQ(laters.front().first, 0.5);
    EXPECT_TRUE(shader->entries().empty()) << "waiting for the colour";
    fireLaters(0.5);
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "title bar colour was not ready in time; shading untinted for now"), 1);
    const auto& e = *shader->entries().front();
    EXPECT_FALSE(e.strip->tintColour());
    EXPECT_EQ(e.tintNote, "no tint");
    colours.front().second(QColor(200, 100, 50));
    ASSERT_TRUE(e.strip->tintColour());
    EXPECT_EQ(e.strip->tintColour()->rgb(), QColor(200, 100, 50).rgb());
}

TEST_F(ShaderTest, aColourCapturedWhileTheWindowIsProbedTintsTheStripWithoutAWait) {
    shader->matchTitleBarColour = true;
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    ASSERT_EQ(colours.size(), 1u) << "asked as the roll-up is taken on, beside the probe";
    EXPECT_EQ(colours.front().first, 41u);
    colours.front().second(QColor(200, 100, 50));
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    EXPECT_EQ(shader->entries().front()->tintNote, "tint rgb(200, 100, 50)");
    EXPECT_EQ(colours.size(), 1u) << "captured once";
    EXPECT_TRUE(std::none_of(laters.begin(), laters.end(), [](const auto& l) { return l.first == 0.5; }))
        << "no deadline for a colour already in";
}

TEST_F(ShaderTest, aColourLateForTheDeadlineButBeforeTheEntryTintsTheNewStrip) {
    shader->matchTitleBarColour = true;
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    settle();
    fireLaters(0.5);
    runReads();  // the facts before hiding; the entry waits on the main queue
    colours.front().second(QColor(10, 20, 30));
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    const auto& e = *shader->entries().front();
    ASSERT_TRUE(e.strip->tintColour());
    EXPECT_EQ(e.strip->tintColour()->rgb(), QColor(10, 20, 30).rgb());
    EXPECT_EQ(e.tintNote, "tint rgb(10, 20, 30)");
}

TEST_F(ShaderTest, aColourInTimeTintsAndTheDeadlineThenDoesNothing) {
    shader->matchTitleBarColour = true;
    auto w = std::make_shared<FakeWindow>(std::nullopt);
    listed = {ListedWindow{77, ::getpid(), 0, Rect(100, 120, 640, 400), 1, true}};
    shader->shade(w, false);
    settle();
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours.front().first, 77u) << "a window without its number is captured by the one found by frame";
    colours.front().second(QColor(236, 236, 236));
    fireLaters(0.5);
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    EXPECT_FALSE(shader->entries().front()->windowID) << "the number found by frame is not the window's";
    EXPECT_EQ(shader->entries().front()->tintNote, "tint rgb(236, 236, 236)");
    EXPECT_FALSE(logged("title bar colour was not ready in time; shading untinted for now"));
}

TEST_F(ShaderTest, hidingThatFailsDropsTheEntryAndPutsTheWindowBack) {
    using Kind = HideLook::Parking::Kind;
    struct Case {
        const char* what;
        bool dock;
        Kind parks;
        bool minimizes;
        std::string line;
        std::vector<std::string> done;
    };
    const Case cases[] = {
        {"still in view", false, Kind::notHidden, true, "window of Editor could not be hidden (ended up at (300, 310)); not shading", {}},
        {"not moved", false, Kind::unmoved, true, "could not move window of Editor; not shading", {}},
        {"not into the Dock", true, Kind::parked, false, "window of Editor did not go into the Dock; not shading",
         {"minimize", "unminimize", "put back"}},
    };
    for (const Case& c : cases) {
        SetUp();
        dock = c.dock;
        desk->parks = c.parks;
        auto w = std::make_shared<FakeWindow>(41);
        w->minimizes = c.minimizes;
        shader->shade(w, true);
        settle();
        EXPECT_TRUE(shader->entries().empty()) << c.what;
        EXPECT_TRUE(logged(c.line)) << c.what;
        EXPECT_EQ(beeps, 1) << c.what << ": beeps even when asked quietly";
        EXPECT_EQ(w->done, c.done) << c.what;
        EXPECT_EQ(w->at(), (Point{100, 120})) << c.what << ": where it was";
        EXPECT_TRUE(record().is_null()) << c.what << ": the record is cleared again";
    }
}

TEST_F(ShaderTest, whereWindowsHideInTheDockThisAppsOwnWindowIsStillOnlyParked) {
    for (const bool own : {false, true}) {
        SetUp();
        dock = true;
        auto w = std::make_shared<FakeWindow>(41);
        w->own = own;
        shader->shade(w, false);
        settle();
        ASSERT_EQ(shader->entries().size(), 1u) << own;
        EXPECT_EQ(shader->entries().front()->inDock, !own) << own;
        EXPECT_EQ(w->minimized, !own) << own;
    }
}

TEST_F(ShaderTest, whereTheWindowManagerKeepsWindowsInSightTheWindowIsMinimizedAndComesBackFromTheDock) {
    desk->parks = HideLook::Parking::Kind::minimized;
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    auto e = shader->entries().front();
    EXPECT_TRUE(e->inDock);
    EXPECT_TRUE(w->minimized);
    EXPECT_EQ(e->parkedPosition, (Point{100, 120}));
    EXPECT_TRUE(logged("shaded window of Editor from (100, 120), minimized into the Dock from (100, 120), no tint"));
    EXPECT_EQ(record()[0]["inDock"], true);
    shader->unshade(e, true, false, std::nullopt);
    settle();
    EXPECT_TRUE(shader->entries().empty());
    EXPECT_EQ(w->done.back(), "restore raising from the Dock");
    EXPECT_FALSE(w->minimized);
}

TEST_F(ShaderTest, rollsDownWhereTheStripNowStandsOrSixtyPointsInWhenThatWouldHideIt) {
    struct Case {
        Point stripTo;
        Point expected;
    };
    for (Case c : {Case{{400, 300}, {400, 300}}, Case{{-2000, 300}, {60, 60}}}) {
        SetUp();
        auto w = std::make_shared<FakeWindow>(41);
        shader->shade(w, false);
        settle();
        auto e = shader->entries().front();
        e->strip->move(static_cast<int>(c.stripTo.x), static_cast<int>(c.stripTo.y));
        shader->saveRecord();
        EXPECT_EQ(record()[0]["restoreX"], c.stripTo.x) << "the record follows the strip";
        shader->unshade(e, true, false, std::nullopt);
        settle();
        EXPECT_EQ(w->restoredTo, c.expected);
        EXPECT_TRUE(shader->entries().empty());
        EXPECT_TRUE(logged("unshaded window of Editor to (" + std::to_string(static_cast<int>(c.expected.x)) + ", " +
                           std::to_string(static_cast<int>(c.expected.y)) + ")"));
        EXPECT_TRUE(record().is_null());
    }
}

TEST_F(ShaderTest, anAskWhileHidingWaitsForItAndAsksWhileRollingDownAreIgnored) {
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    runReads();
    runMains();  // the entry exists and is being hidden
    ASSERT_EQ(shader->entries().size(), 1u);
    auto e = shader->entries().front();
    shader->unshade(e, false, false, Shader::AfterUnshading::minimize);
    shader->unshade(e, true, false, std::nullopt);  // the later ask wins
    settle();
    EXPECT_TRUE(shader->entries().empty());
    EXPECT_EQ(std::count(w->done.begin(), w->done.end(), "restore raising"), 1);

    auto v = std::make_shared<FakeWindow>(42);
    shader->shade(v, false);
    settle();
    auto f = shader->entries().front();
    shader->unshade(f, true, false, std::nullopt);
    shader->unshade(f, true, false, std::nullopt);  // a double-click and a chevron click together
    settle();
    EXPECT_EQ(std::count(v->done.begin(), v->done.end(), "restore raising"), 1);
}

TEST_F(ShaderTest, aWindowThatDoesNotComeBackKeepsItsStripAndMayBeAskedAgain) {
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    settle();
    auto e = shader->entries().front();
    w->putsBack = false;
    shader->unshade(e, false, false, std::nullopt);
    settle();
    ASSERT_EQ(shader->entries().size(), 1u);
    EXPECT_TRUE(logged("could not bring back window of Editor (is it not responding?); keeping its strip"));
    EXPECT_EQ(beeps, 1);
    shader->unshade(e, false, true, std::nullopt);
    settle();
    EXPECT_EQ(beeps, 1) << "a quiet ask does not beep";
    w->putsBack = true;
    shader->unshade(e, false, false, std::nullopt);
    settle();
    EXPECT_TRUE(shader->entries().empty());
}

TEST_F(ShaderTest, theStripsButtonsRollDownAndCloseOrMinimizeOrShowTheSettings) {
    struct Case {
        StripPanel::Button button;
        std::vector<std::string> done;
    };
    const Case cases[] = {
        {StripPanel::Button::close, {"restore raising", "close"}},
        {StripPanel::Button::minimize, {"restore", "minimize after"}},
        {StripPanel::Button::zoom, {"restore raising"}},
        {StripPanel::Button::expand, {"restore raising"}},
    };
    for (const Case& c : cases) {
        SetUp();
        auto w = std::make_shared<FakeWindow>(41);
        shader->shade(w, false);
        settle();
        w->done.clear();
        shader->entries().front()->strip->onButton(c.button);
        settle();
        EXPECT_EQ(w->done, c.done);
    }
    int shown = 0;
    shader->showSettings = [&] { ++shown; };
    auto w = std::make_shared<FakeWindow>(43);
    shader->shade(w, false);
    settle();
    shader->entries().front()->strip->onButton(StripPanel::Button::settings);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shader->entries().size(), 1u);
}

TEST_F(ShaderTest, quittingBringsEveryWindowBackAtOnceAndWhatWasOnItsWayStops) {
    auto a = std::make_shared<FakeWindow>(41);
    auto b = std::make_shared<FakeWindow>(42, Point{300, 300});
    auto stuck = std::make_shared<FakeWindow>(43, Point{500, 500});
    auto late = std::make_shared<FakeWindow>(44, Point{700, 200});
    shader->shade(a, false);
    shader->shade(b, false);
    settle();
    stuck->putsBack = false;
    shader->shade(stuck, false);
    settle();
    shader->shade(late, false);  // still pending: its probe is queued
    ASSERT_EQ(shader->entries().size(), 3u);
    const int parkedBefore = desk->parkings;

    shader->bringAllBack(true);
    EXPECT_EQ(a->restoredTo, (Point{100, 120}));
    EXPECT_EQ(b->restoredTo, (Point{300, 300}));
    ASSERT_EQ(shader->entries().size(), 1u) << "only the window that did not come back stays";
    EXPECT_EQ(shader->entries().front()->window, stuck);
    EXPECT_EQ(record().size(), 1u) << "the record lists only what could not be put back";
    EXPECT_EQ(record()[0]["windowID"], 43);
    EXPECT_EQ(beeps, 0);

    settle();
    fireLaters(0.2);
    EXPECT_EQ(desk->parkings, parkedBefore) << "no window is parked after the quit";
    EXPECT_EQ(shader->entries().size(), 1u) << "no entry is made after the quit";
    EXPECT_EQ(late->at(), (Point{700, 200}));
    shader->shade(std::make_shared<FakeWindow>(45), false);
    EXPECT_TRUE(shader->pending().empty() || reads.empty());
}

class ShaderSpareTest : public ShaderTest {
protected:
    bool spareHere = true;  // the spare is shown on today's desktop
    void adjust(Shader::Seams& s) override {
        s.showsStrips = true;
        s.keepsASpareStrip = true;
        s.shownHere = [this](std::uint32_t) { return spareHere; };
    }
    const StripPanel* readied() {
        fireLaters(0.05);
        return shader->spareStrip();
    }
};

TEST_F(ShaderSpareTest, aStripReadiedOutOfSightAfterAParkingStandsInForTheNextWindowUntilOneWouldShowWhereItWaits) {
    desk->parks = HideLook::Parking::Kind::minimized;
    shader->shade(std::make_shared<FakeWindow>(40), false);
    settle();
    fireLaters(0.05);
    EXPECT_EQ(shader->spareStrip(), nullptr) << "no window has been parked out of sight yet";

    desk->parks = HideLook::Parking::Kind::parked;
    shader->shade(std::make_shared<FakeWindow>(41), false);
    settle();
    EXPECT_EQ(shader->spareStrip(), nullptr) << "readied once the window manager is done with the roll-up";
    fireLaters(0.05);
    const StripPanel* spare = shader->spareStrip();
    ASSERT_NE(spare, nullptr);
    EXPECT_TRUE(spare->isVisible());
    EXPECT_TRUE(OffScreen::isOutOfSight(spare->frame(), displays)) << ::testing::PrintToString(spare->frame());

    shader->shade(std::make_shared<FakeWindow>(42, Point{300, 200}, Size{500, 300}), false);
    settle();
    ASSERT_EQ(shader->entries().size(), 3u);
    EXPECT_EQ(shader->entries().back()->strip.get(), spare) << "the spare stands in";
    EXPECT_EQ(spare->frame().origin, (Point{300, 200}));
    EXPECT_EQ(spare->frame().width(), 500);
    EXPECT_EQ(shader->spareStrip(), nullptr);

    // One found in sight where it waits is let go and another readied a second later; after the
    // third in a row, none is readied again.
    fireLaters(0.05);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(shader->spareStrip(), nullptr) << i;
        const_cast<StripPanel*>(shader->spareStrip())->move(10, 10);
        fireLaters(1.0);
        EXPECT_EQ(shader->spareStrip(), nullptr) << i;
        fireLaters(1.0);
    }
    EXPECT_EQ(shader->spareStrip(), nullptr);
    EXPECT_TRUE(logged(
        "the window manager shows a strip waiting out of sight; strips are made as windows are rolled up"));
    shader->shade(std::make_shared<FakeWindow>(43, Point{50, 60}), false);
    settle();
    fireLaters(0.05);
    EXPECT_EQ(shader->entries().size(), 4u);
    EXPECT_EQ(shader->spareStrip(), nullptr);
}

TEST_F(ShaderSpareTest, aSpareOnAnotherDesktopIsLetGoForANewStripAndOneUnderChangedDisplaysIsReadiedAnew) {
    shader->shade(std::make_shared<FakeWindow>(41), false);
    settle();
    const StripPanel* spare = readied();
    ASSERT_NE(spare, nullptr);
    spareHere = false;
    shader->shade(std::make_shared<FakeWindow>(42, Point{300, 200}), false);
    settle();
    ASSERT_EQ(shader->entries().size(), 2u);
    EXPECT_NE(shader->entries().back()->strip.get(), spare);
    EXPECT_TRUE(shader->entries().back()->strip->isVisible());
    EXPECT_EQ(shader->entries().back()->strip->frame().origin, (Point{300, 200}));
    EXPECT_FALSE(spare->isVisible()) << "the spare is let go";

    spareHere = true;
    spare = readied();
    ASSERT_NE(spare, nullptr);
    displays.push_back(Rect(1920, 0, 1920, 1200));
    fireLaters(1.0);
    EXPECT_EQ(shader->spareStrip(), nullptr);
    EXPECT_FALSE(logged(
        "the window manager shows a strip waiting out of sight; strips are made as windows are rolled up"));
    fireLaters(1.0);
    ASSERT_NE(shader->spareStrip(), nullptr) << "readied again beyond the new displays";
    for (const Rect& d : displays) EXPECT_FALSE(d.intersects(shader->spareStrip()->frame()));
}

TEST_F(ShaderSpareTest, aQuitLetsTheSpareGo) {
    shader->shade(std::make_shared<FakeWindow>(41), false);
    settle();
    const StripPanel* spare = readied();
    ASSERT_NE(spare, nullptr);
    shader->bringAllBack(true);
    EXPECT_EQ(shader->spareStrip(), nullptr);
    EXPECT_FALSE(spare->isVisible());
}

TEST_F(ShaderTest, aQuitWhileTheColourIsAwaitedLeavesNothingOnItsWay) {
    shader->matchTitleBarColour = true;
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    settle();  // looked at and probed: only the colour is awaited
    ASSERT_EQ(colours.size(), 1u);
    ASSERT_EQ(shader->pending().size(), 1u);
    shader->bringAllBack(true);
    colours.front().second(QColor(10, 20, 30));
    fireLaters(0.5);
    settle();
    EXPECT_TRUE(shader->pending().empty()) << "the window is no longer on its way";
    EXPECT_TRUE(shader->entries().empty());
    EXPECT_EQ(desk->parkings, 0);
    EXPECT_EQ(beeps, 0);
}

TEST_F(ShaderTest, quittingBringsBackAWindowStillBeingHidden) {
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    runReads();
    runMains();  // the entry is made; its hiding is queued
    shader->bringAllBack(true);
    EXPECT_TRUE(shader->entries().empty());
    EXPECT_EQ(desk->parkings, 0) << "the queued hiding ran only after the quit began, and left the window";
    settle();
    EXPECT_TRUE(record().is_null());
}

TEST_F(ShaderTest, theStripsAreSaidOnEveryTickWhenChangedAndWithoutTheWindowsLeftOut) {
    shader->tick();
    shader->tick();
    EXPECT_EQ(texts, (std::vector<std::string>{"v1;"}));
    auto w = std::make_shared<FakeWindow>(41);
    shader->shade(w, false);
    settle();
    auto number = shader->entries().front()->strip->number();
    ASSERT_TRUE(number);
    EXPECT_EQ(texts.back(), "v1;41:" + std::to_string(*number));
    EXPECT_EQ(shader->strip(*number), shader->entries().front()->strip.get());
    EXPECT_EQ(shader->strip(41), nullptr) << "a window that is not a strip";
    shader->tick();
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(shader->tickCount(), 3);

    auto nameless = std::make_shared<FakeWindow>(std::nullopt, Point{300, 300});
    shader->shade(nameless, false);
    settle();
    EXPECT_EQ(texts.size(), 2u) << "the same pairs";
    shader->start();
    const std::string& ask = TestHook::isTestBuild() ? ShadingNotice::testAsk() : ShadingNotice::ask();
    ASSERT_TRUE(heard.contains(ask));
    const std::size_t before = texts.size();
    heard.at(ask)();
    EXPECT_EQ(texts.size(), before + 1) << "another app's ask posts again, though nothing changed";
    EXPECT_EQ(texts.back(), texts[before - 1]);
    EXPECT_TRUE(logged("1 shaded window (Editor) could not be said to the other apps: the window's number could not be read"))
        << ::testing::PrintToString(lines);
}


// A flood of asks for the strips must not become a flood of lists posted to every program on the bus.
TEST_F(ShaderTest, asksForTheStripsAreAnsweredAtOnceAndThenAtMostOnceAnInterval) {
    shader->start();
    const std::string& ask = TestHook::isTestBuild() ? ShadingNotice::testAsk() : ShadingNotice::ask();
    ASSERT_TRUE(heard.contains(ask));
    const std::size_t before = texts.size();
    heard.at(ask)();
    EXPECT_EQ(texts.size(), before + 1) << "the first ask is answered at once";
    for (int i = 0; i < 1000; ++i) heard.at(ask)();
    EXPECT_EQ(texts.size(), before + 1) << "the asks within the interval wait for its end";
    fireLaters(Shader::answerAsksAtMostEvery);
    EXPECT_EQ(texts.size(), before + 2) << "and are answered together, by one list";
    fireLaters(Shader::answerAsksAtMostEvery);
    EXPECT_EQ(texts.size(), before + 2) << "no ask came since: nothing more is posted";
    heard.at(ask)();
    EXPECT_EQ(texts.size(), before + 3) << "an ask after a quiet interval is answered at once";
}


// The triggers over made-up answers of the desktop: another app in front with its focused window,
// Command-M as a hot key, what forgets the strip pressed last, and the moves of this app's windows.
class ShaderTriggersTest : public ShaderTest {
protected:
    LocalNotificationCenter center;
    std::shared_ptr<FakeWindow> front = std::make_shared<FakeWindow>(50, Point{400, 300});
    bool minimizeKeyFree = true;
    int minimizeKeysTaken = 0, minimizeKeysGivenBack = 0;
    std::function<void()> minimizeKeyPressed;
    std::function<bool(Point)> onAStrip;
    std::function<void()> forget;  // a press off the strips, or another app becoming active
    std::function<void(QWidget*)> moved;
    // The app in front, this app's key window and whether it is one to roll up, the front app's
    // focused window, and what pressing a roll button answers.
    std::optional<std::int32_t> frontPID = 900;
    bool thisAppActive = false;
    QWidget* keyWindow = nullptr;
    std::shared_ptr<FakeWindow> ordinaryKeyWindow;
    bool focusReadable = true;
    int focusAsks = 0;
    int pressAnswer = 0;
    static constexpr std::int32_t outOfScope = 901;

    // The engine goes before what its seams use here.
    void TearDown() override { shader.reset(); }

    void addTriggers(TriggerSeams& t) override {
        front->pidValue = 900;
        t.asks = ShadeAsks::Seams{&center, "shade",
                                  NoticePosters::Seams::atOnce(
                                      [](const std::string&) { return std::optional(SuitePeer::tokenFor(7, 1, 0)); },
                                      [](const SuitePeer::Token&) { return NoticePosters::Problem(); }),
                                  [](const LogMessage&) {}};
        t.listedWindow = [this](std::uint32_t number) -> std::optional<ListedWindow> {
            for (const ListedWindow& w : listed)
                if (w.number == number) return w;
            return std::nullopt;
        };
        t.frontmostPID = [this] { return frontPID; };
        t.isActive = [this] { return thisAppActive; };
        t.keyWindow = [this] { return keyWindow; };
        t.isStrip = [](QWidget*) { return false; };
        t.ownWindowOf = [this](QWidget* w) -> std::shared_ptr<ShadeWindow> {
            return w == keyWindow ? ordinaryKeyWindow : nullptr;
        };
        t.inScope = [](std::int32_t pid) { return pid != outOfScope; };
        t.pressFocusedRollButton = [](const std::function<bool(std::int32_t)>&) { return false; };
        t.focusedWindow = [this](std::int32_t pid) {
            ++focusAsks;
            return focusReadable ? std::optional<AXUIElement>(AX::createApplication(pid)) : std::nullopt;
        };
        t.ownWindow = [this](std::uint32_t number) -> std::shared_ptr<ShadeWindow> {
            return ordinaryKeyWindow && ordinaryKeyWindow->number() == number ? ordinaryKeyWindow : nullptr;
        };
        t.press = [this](const AXUIElement&) { return pressAnswer; };
        t.liveWindow = [this](const AXUIElement&) -> std::shared_ptr<ShadeWindow> { return front; };
        t.takeMinimizeKey = [this](std::function<void()> pressed) {
            ++minimizeKeysTaken;
            minimizeKeyPressed = std::move(pressed);
            return std::pair<bool, Subscription>(minimizeKeyFree, Subscription([this] { ++minimizeKeysGivenBack; }));
        };
        t.pressForgetting = [this](std::function<bool(Point)> strip, std::function<void()> then) {
            onAStrip = std::move(strip);
            forget = std::move(then);
            return Subscription([] {});
        };
        t.windowMoves = [this](std::function<void(QWidget*)> then) {
            moved = std::move(then);
            return Subscription([] {});
        };
    }

    std::shared_ptr<FakeWindow> rolledUp(std::uint32_t number, Point at) {
        auto w = std::make_shared<FakeWindow>(number, at);
        shader->shade(w, false);
        settle();
        return w;
    }
    StripPanel& stripOf(const std::shared_ptr<FakeWindow>& w) {
        for (const auto& e : shader->entries())
            if (e->window == w) return *e->strip;
        ADD_FAILURE() << "not rolled up";
        return *shader->entries().front()->strip;
    }
    bool isRolledUp(const std::shared_ptr<FakeWindow>& w) const {
        return std::any_of(shader->entries().begin(), shader->entries().end(), [&](const auto& e) { return e->window == w; });
    }
};

TEST_F(ShaderTriggersTest, afterAPressOnAStripTheShortcutRollsItsWindowDownAndTheMenuItemTheFrontWindow) {
    shader->touchTriggers();
    auto w = rolledUp(41, {100, 120});
    stripOf(w).onPressed();
    EXPECT_TRUE(logged("Super+M taken while a strip is the one pressed last"));
    EXPECT_TRUE(shader->holdsMinimizeKey());

    shader->toggleFront(false);
    settle();
    EXPECT_TRUE(isRolledUp(front)) << "the menu item does not look at the pressed strip";
    EXPECT_TRUE(isRolledUp(w));
    EXPECT_TRUE(shader->holdsMinimizeKey());

    shader->toggleFront(true);
    settle();
    EXPECT_FALSE(isRolledUp(w)) << "the shortcut rolls the pressed strip's window down, whatever app is in front";
    EXPECT_TRUE(isRolledUp(front));
    EXPECT_FALSE(shader->holdsMinimizeKey());
    EXPECT_EQ(minimizeKeysGivenBack, 1);
    EXPECT_TRUE(logged("Super+M given back"));

    shader->toggleFront(true);
    settle();
    EXPECT_FALSE(isRolledUp(front)) << "with no strip pressed, the shortcut toggles the front window";
}

TEST_F(ShaderTriggersTest, commandMMinimizesThePressedStripsWindowAndAPressElsewhereGivesItBackMinimizingNothing) {
    shader->touchTriggers();
    auto w = rolledUp(41, {100, 120});
    stripOf(w).onPressed();
    ASSERT_TRUE(minimizeKeyPressed);
    w->done.clear();
    minimizeKeyPressed();
    settle();
    EXPECT_TRUE(logged("Super+M after a strip was pressed: its window minimized"));
    EXPECT_FALSE(isRolledUp(w));
    ASSERT_FALSE(w->done.empty());
    EXPECT_EQ(w->done.back(), "minimize after") << "rolled down first, then minimized";
    EXPECT_FALSE(shader->holdsMinimizeKey());

    auto other = rolledUp(42, {700, 500});
    stripOf(other).onPressed();
    ASSERT_TRUE(onAStrip && forget);
    const Rect frame = stripOf(other).frame();
    EXPECT_TRUE(onAStrip(Point{frame.minX() + 5, frame.minY() + 5})) << "a press on a strip is the strip's own";
    EXPECT_FALSE(onAStrip(Point{frame.maxX() + 40, frame.maxY() + 40}));
    forget();
    EXPECT_FALSE(shader->holdsMinimizeKey());
    lines.clear();
    minimizeKeyPressed();
    settle();
    EXPECT_FALSE(logged("Super+M after a strip was pressed: its window minimized"));
    EXPECT_TRUE(isRolledUp(other));
}

TEST_F(ShaderTriggersTest, commandMThatCannotBeTakenIsTriedAgainOnlyOnceThePressedStripIsForgotten) {
    minimizeKeyFree = false;
    shader->touchTriggers();
    auto one = rolledUp(41, {100, 120});
    auto two = rolledUp(42, {700, 500});
    stripOf(one).onPressed();
    EXPECT_TRUE(logged("Super+M could not be taken"));
    stripOf(two).onPressed();
    EXPECT_EQ(minimizeKeysTaken, 1) << "pressing another strip does not try again";
    forget();
    EXPECT_TRUE(logged("Super+M given back"));
    stripOf(two).onPressed();
    EXPECT_EQ(minimizeKeysTaken, 2);
}

TEST_F(ShaderTriggersTest, aDraggedStripIsSeenWhereItIsAtEachMoveAndTheRecordIsWrittenOnceASecondAfterTheLast) {
    shader->touchTriggers();
    auto w = rolledUp(41, {100, 120});
    ASSERT_TRUE(moved);
    int saves = 0;
    shader->onParkedChanged = [&] { ++saves; };
    const std::size_t said = texts.size();
    laters.clear();
    StripPanel& strip = stripOf(w);
    for (int x : {300, 320, 340}) {
        strip.move(x, 200);
        moved(&strip);
        EXPECT_TRUE(onAStrip(Point{x + 2.0, 205})) << "the click decision sees the strip where it is now";
    }
    QWidget other;
    moved(&other);
    EXPECT_EQ(std::count_if(laters.begin(), laters.end(), [](const auto& l) { return l.first == 1.0; }), 3);
    EXPECT_EQ(saves, 0) << "nothing is written while the strip moves";
    fireLaters(1.0);
    settle();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(texts.size(), said) << "the other apps are told nothing new";
}

TEST_F(ShaderTriggersTest, theFrontWindowTriggerTogglesThisAppsOrdinaryKeyWindowOrTheFocusedWindowOfTheAppInFront) {
    shader->touchTriggers();
    QWidget key;
    ordinaryKeyWindow = std::make_shared<FakeWindow>(60, Point{500, 200});
    frontPID = ::getpid();
    thisAppActive = true;
    keyWindow = &key;
    shader->toggleFront(false);
    settle();
    EXPECT_TRUE(isRolledUp(ordinaryKeyWindow)) << "this app in front with an ordinary titled key window";
    EXPECT_EQ(focusAsks, 0);

    ordinaryKeyWindow.reset();  // a key window at another level, a floating panel
    shader->toggleFront(false);
    settle();
    EXPECT_EQ(shader->entries().size(), 1u) << "nothing else is rolled up or down";
    EXPECT_EQ(focusAsks, 0) << "and no app is asked for its focused window";
    EXPECT_EQ(beeps, 0);

    frontPID = 900;
    thisAppActive = false;
    keyWindow = nullptr;
    focusReadable = false;
    shader->toggleFront(true);
    settle();
    EXPECT_EQ(focusAsks, 1);
    EXPECT_EQ(beeps, 1) << "the app in front gives no focused window";
    EXPECT_FALSE(isRolledUp(front));
}

TEST_F(ShaderTriggersTest, aClickDecisionWhoseStripOrWindowWentByTheReleaseDoesNothingAndAFailedPressIsSaid) {
    shader->touchTriggers();
    auto w = rolledUp(41, {100, 120});
    shader->perform(Shader::ClickAction::unshade(99999));
    shader->perform(Shader::ClickAction::toggleOwn(61));
    settle();
    EXPECT_EQ(shader->entries().size(), 1u);
    EXPECT_EQ(beeps, 0);

    pressAnswer = -25205;
    shader->perform(Shader::ClickAction::press(AX::createApplication(88)));
    EXPECT_TRUE(logged("a board's roll button could not be pressed (Accessibility said -25205): nothing rolled"));
    lines.clear();
    pressAnswer = 0;
    shader->perform(Shader::ClickAction::press(AX::createApplication(88)));
    EXPECT_TRUE(lines.empty());

    const auto number = stripOf(w).number();
    ASSERT_TRUE(number);
    shader->perform(Shader::ClickAction::unshade(*number));
    settle();
    EXPECT_FALSE(isRolledUp(w));
}

TEST_F(ShaderTriggersTest, aShadeRequestForARolledUpWindowOrAStripOrAWindowOutOfScopeIsRefusedWithItsSentence) {
    shader->touchTriggers();
    shader->said().takesRequests = [] { return true; };
    // Numbers no strip of this process takes: the test platform numbers its windows from 1 up.
    auto w = rolledUp(900041, {100, 120});
    const auto strip = stripOf(w).number();
    ASSERT_TRUE(strip);
    listed = {ListedWindow(900041, ::getpid(), 0, Rect(1916, 1076, 640, 400), 1, true),
              ListedWindow(*strip, ::getpid(), 0, Rect(100, 120, 640, 24), 1, true),
              ListedWindow(900043, outOfScope, 0, Rect(300, 300, 400, 300), 1, true)};
    const auto ask = [&](std::uint32_t window) {
        center.post(Notification{"shade", ShadingNotice::shadeText(window), std::nullopt, std::string(":1.7")});
    };
    ask(900041);
    ask(*strip);
    ask(900043);
    EXPECT_TRUE(logged("asked to shade the window 900041: it is shaded already; nothing done"));
    EXPECT_TRUE(logged("asked to shade the window " + std::to_string(*strip) + ": it is a shaded bar; nothing done"));
    EXPECT_TRUE(logged("asked to shade the window 900043: it is not one of the tests' own; nothing done"));
    EXPECT_EQ(shader->entries().size(), 1u);
    EXPECT_TRUE(reads.empty()) << "no app is asked for a refused window";
}

}  // namespace
}  // namespace ulv
