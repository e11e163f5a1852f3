// The practice window: who gets it, which window is answered, and when it closes.
#include "CommonCore/Protocol/ControlProtocol.h"
#include "MarrowickKit/HubTour/HubTourSource.h"
#include "MarrowickKit/HubTour/TourPractice.h"
#include "CommonCore/State/MemoryStore.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <map>

namespace ulv::marrowick {
namespace {

const bool application = test::applicationForEveryTest();
const std::string hub = "com.quembly.marrowick.dev";

struct PracticeTest : ::testing::Test {
    std::map<std::string, NotificationCenter::Handler> heard;
    std::vector<Plist::Dictionary> answers;
    std::vector<std::string> said;
    std::map<std::int32_t, std::function<void()>> ends;
    std::set<std::string> refused;
    TourPractice practice{TourPractice::Seams{
                              .hear =
                                  [this](const std::string& name, NotificationCenter::Handler handler) {
                                      heard[name] = std::move(handler);
                                      return Subscription([this, name] { heard.erase(name); });
                                  },
                              .post = [this](const std::string& name,
                                             const Plist::Dictionary& info) {
                                  if (name == ControlProtocol::Tour::practiceAnswerChannel(hub)) answers.push_back(info);
                              },
                              .weigh =
                                  [this](const std::optional<std::string>& sender, auto then) {
                                      then(sender && refused.contains(*sender) ? std::optional<std::string>("not ours")
                                                                               : std::nullopt);
                                  },
                              .watchEnd =
                                  [this](std::int32_t pid, std::function<void()> ended) {
                                      ends[pid] = std::move(ended);
                                      return Subscription([this, pid] { ends.erase(pid); });
                                  },
                              .say = [this](const LogMessage& m) { said.push_back(m.text()); },
                          },
                          hub};

    PracticeTest() { practice.listen(); }

    void post(const std::string& channel, std::optional<Plist> info, std::string sender = ":1.5") {
        heard.at(channel)(Notification{channel, std::nullopt, std::move(info), sender});
    }
    static Plist pid(long long value) { return Plist(Plist::Dictionary{{"pid", Plist(value)}}); }
    void ask(long long value, std::string sender = ":1.5") {
        post(ControlProtocol::Tour::practiceChannel(hub), pid(value), std::move(sender));
    }
    void close(long long value) { post(ControlProtocol::Tour::practiceCloseChannel(hub), pid(value)); }
    std::int64_t answered(std::size_t i, const char* key) const {
        return *answers.at(i).at(key).asInteger()->asSigned();
    }
};

TEST_F(PracticeTest, TwoRequestsOfOneProcessLogOnceAndAnswerTheSameWindow) {
    ask(100);
    ask(100);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(practice.window());
    EXPECT_EQ(answered(0, "pid"), 100);
    EXPECT_EQ(answered(0, "window"), TourPractice::numberOf(*practice.window()));
    EXPECT_EQ(answered(1, "window"), answered(0, "window"));
    EXPECT_EQ(said, (std::vector<std::string>{"tour: practice window opened for pid 100"}));
    EXPECT_EQ(practice.window()->windowTitle().toStdString(), "Practice Window");
    EXPECT_EQ(practice.window()->windowRole().toStdString(), "suite.tour.practice");
    EXPECT_EQ(practice.window()->size(), QSize(380, 250));
}

TEST_F(PracticeTest, ALaterOwnerTakesTheWindowOverAndOnlyItsCloseCloses) {
    ask(100);
    ask(200);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answered(1, "window"), answered(0, "window")) << "the same window, taken over";
    EXPECT_EQ(practice.owner(), 200);
    close(100);
    EXPECT_TRUE(practice.window()) << "the first owner's close is ignored";
    ends.at(200)();
    EXPECT_FALSE(practice.window()) << "the owner's end closes it";
    EXPECT_FALSE(practice.owner());
    ask(300);
    ASSERT_TRUE(practice.window()) << "the next request makes a new window";
    close(300);
    EXPECT_FALSE(practice.window());
    EXPECT_TRUE(ends.empty()) << "no end is watched without an owner";
}

TEST_F(PracticeTest, ARequestWithoutAWholePidOrFromAProgramOutsideTheSuiteGetsNoAnswer) {
    post(ControlProtocol::Tour::practiceChannel(hub), std::nullopt);
    post(ControlProtocol::Tour::practiceChannel(hub), Plist(Plist::Dictionary{{"pid", Plist("100")}}));
    ask(-4);
    refused.insert(":1.9");
    ask(100, ":1.9");
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(practice.window());
    EXPECT_EQ(said, (std::vector<std::string>{"tour: practice window refused for pid 100: not ours"}));
}

TEST(HubTour, TheTourPointsAtTheBoardAppsSwitchAndCountsItAsDoneWhenItIsAlreadyOn) {
    bool on = false;
    std::vector<std::string> names;
    int shown = 0;
    HubTourSource source{
        .gorrishInstalled = [] { return true; },
        .isInstalled = [](Suite::App) { return true; },
        .gorrishOn = [&] { return on; },
        .menuIconFrame = [] { return std::optional<Rect>(Rect{{10, 0}, {20, 20}}); },
        .switchFrame = [&](const std::string& name) { names.push_back(name); return std::optional<Rect>(Rect{{5, 6}, {30, 16}}); },
        .showWindow = [&] { ++shown; },
        .ended = nullptr,
        .finaleEnded = nullptr,
    };
    MemoryStore store;
    auto tours = makeHubTour(source, store, TourPlayer::Seams{});
    auto* tour = static_cast<TourPlayer*>(tours.tour.get());
    EXPECT_EQ(tour->anchor("gorrish-switch"), (std::optional<Rect>(Rect{{5, 6}, {30, 16}})));
    EXPECT_EQ(names, (std::vector<std::string>{"Tamsory"}));
    EXPECT_EQ(tour->anchor("menu-icon"), (std::optional<Rect>(Rect{{10, 0}, {20, 20}})));
    EXPECT_FALSE(tour->anchor("elsewhere"));
    EXPECT_FALSE(tour->alreadyHappened("gorrish-on"));
    on = true;
    EXPECT_TRUE(tour->alreadyHappened("gorrish-on"));
    EXPECT_FALSE(tour->alreadyHappened("menu-opened"));
    tour->run("open-window");
    static_cast<TourPlayer*>(tours.finale.get())->run("open-window");
    tour->run("something else");
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(tours.tour->name(), "tour");
    EXPECT_EQ(tours.finale->name(), "finale");
}

}  // namespace
}  // namespace ulv::marrowick
