// The control listener over the memory link, with every platform service a seam: which word is
// carried out on which route, what it answers, when the status is published, the pace, the waiting
// requests, the quitting step and the status record.
#include "CommonKit/Life/ControlListener.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonCore/Desktop/MenuSnapshot.h"
#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/State/SuiteState.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStateMemory.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Link/MemoryLink.h"
#include "CommonKit/Link/SocketReceiver.h"
#include "TestSupport/LogFile.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

using Command = ControlProtocol::Command;
const std::string app = "com.quembly.pivvery.dev";

// A tour without a player: it records being played and keeps its progress in the given store.
class RecordedTour : public Tour {
public:
    RecordedTour(SettingsStore& store, std::vector<std::string>& calls) : Tour("pointer", store), calls_(calls) {}
    void play() override { calls_.push_back("tour.play"); }
    bool isShowing() const override { return false; }

private:
    std::vector<std::string>& calls_;
};

using test::LogFile;

// Menus want the application object before them.
struct ApplicationFirst {
    ApplicationFirst() { test::ensureApplication(); }
};

// One listener with recording actions and seams, and the hub's end of the memory link.
struct Harness : ApplicationFirst {
    explicit Harness(bool withTour = true, bool withBundle = true) {
        menu.addAction("Enabled");
        QMenu* more = menu.addMenu("More");
        QObject::connect(more->addAction("First"), &QAction::triggered, [this] { calls.push_back("chose First"); });
        if (withTour) {
            tour = std::make_shared<RecordedTour>(*store, calls);
            tour->onStateChanged = [this] { calls.push_back("tour.changed"); };
        }
        actions.isEnabled = [this] { return enabled; };
        actions.setEnabled = [this](bool on) {
            enabled = on;
            calls.push_back(on ? "setEnabled(true)" : "setEnabled(false)");
        };
        actions.showSettings = [this] { calls.push_back("showSettings"); };
        actions.setIconHidden = [this](bool hide) { calls.push_back(hide ? "setIconHidden(true)" : "setIconHidden(false)"); };
        actions.permissions = [] { return std::string("ok"); };
        actions.loginItemOn = [] { return false; };
        actions.keys = [this] { return keys; };
        actions.setKeys = [this](const SuiteKeys::Entry& entry) -> std::optional<std::string> {
            calls.push_back("setKeys");
            keys = {entry};
            return std::nullopt;
        };
        actions.askAccess = [this] { calls.push_back("askAccess"); };
        actions.askScreenRecording = [this] { calls.push_back("askScreenRecording"); };
        actions.menu = [this] { return &menu; };
        actions.tour = tour;
        actions.gather = [this] { calls.push_back("gather"); };

        seams.store = store;
        seams.suite = suite;
        if (withBundle) seams.bundleID = app;
        seams.appVersion = "1.2";
        seams.now = [this] { return Date{wallClock}; };
        seams.uptime = [this] { return Uptime{uptime}; };
        seams.hear = [this](const std::string& name, std::function<void(const std::optional<std::string>&)> handler) {
            heard[name] = std::move(handler);
            return Subscription();
        };
        seams.post = [this](const std::string& name, const std::optional<Plist::Dictionary>& userInfo) {
            posted.push_back({name, userInfo});
        };
        seams.whenQuitting = [this](std::function<void()> step) { quitting = std::move(step); };
        seams.settingsWindowIsKey = [this] { return settingsIsKey; };
        seams.quitRestoring = [this] { calls.push_back("quitRestoring"); };
        seams.quitIsNotTheUsers = [this] { return notTheUsers; };
    }

    ControlListener& make() {
        listener = std::make_unique<ControlListener>(actions, link->receiver(app), seams);
        return *listener;
    }

    void notify(const std::optional<std::string>& word) { heard.at(ControlProtocol::channel(app))(word); }

    SuiteReply send(const SuiteCommand& command) {
        std::optional<SuiteReply> reply;
        link->sender()->send(command, app, [&](LinkResult result) {
            if (auto* r = std::get_if<SuiteReply>(&result)) reply = *r;
        });
        return reply.value_or(SuiteReply(Plist::Data{}));
    }

    int statusPosts() const {
        int n = 0;
        for (const auto& p : posted)
            if (p.first == ControlProtocol::statusChannel(app)) ++n;
        return n;
    }

    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::shared_ptr<SuiteStateMemory> suite = std::make_shared<SuiteStateMemory>();
    std::shared_ptr<MemoryLink> link = MemoryLink::make();
    QMenu menu;
    std::shared_ptr<RecordedTour> tour;
    std::vector<SuiteKeys::Entry> keys{SuiteKeys::Entry(app, "trail", SuiteKeys::Kind::shortcut, 1, 17, "T", "Trail", true, true)};
    bool enabled = true;
    bool settingsIsKey = false;
    bool notTheUsers = false;
    double wallClock = 800'000'000;
    double uptime = 1000;
    std::vector<std::string> calls;
    std::map<std::string, std::function<void(const std::optional<std::string>&)>> heard;
    std::vector<std::pair<std::string, std::optional<Plist::Dictionary>>> posted;
    std::function<void()> quitting;
    ControlListener::Actions actions;
    ControlListener::Seams seams;
    std::unique_ptr<ControlListener> listener;
};

// What a word does when it comes its own way.
struct OwnRoute {
    Command command;
    Plist::Dictionary values;
    std::vector<std::string> calls;
    bool publishes;
    Plist::Dictionary reply;
};

std::vector<OwnRoute> ownRoutes() {
    const Plist::Dictionary setKeys{{"request", Plist(4)}, {"id", Plist("trail")}, {"modifiers", Plist(2)},
                                    {"keyCode", Plist(18)}, {"label", Plist("U")}};
    const Plist::Dictionary choose{{"path", Plist(Plist::Array{Plist(1), Plist(0)})}, {"title", Plist("First")}};
    MenuSnapshot snapshot;
    MenuSnapshot::Item enabled;
    enabled.title = "Enabled";
    MenuSnapshot::Item first;
    first.title = "First";
    MenuSnapshot::Item more;
    more.title = "More";
    more.items = std::vector<MenuSnapshot::Item>{first};
    snapshot.items = {enabled, more};
    return {
        {Command::enable, {}, {"setEnabled(true)"}, true, {}},
        {Command::disable, {}, {"setEnabled(false)"}, true, {}},
        {Command::settings, {}, {"showSettings"}, true, {}},
        {Command::hideIcon, {}, {"setIconHidden(true)"}, true, {}},
        {Command::showIcon, {}, {"setIconHidden(false)"}, true, {}},
        {Command::report, {}, {}, true, {}},
        {Command::setKeys, setKeys, {"setKeys"}, true, {{"request", Plist(4)}, {"done", Plist(true)}}},
        {Command::quitRestoring, {}, {"quitRestoring"}, false, {}},
        {Command::askAccess, {}, {"askAccess"}, true, {}},
        {Command::askScreenRecording, {}, {"askScreenRecording"}, true, {}},
        {Command::menuChoose, choose, {"chose First"}, true, {}},
        {Command::menu, {}, {}, false, {{"items", snapshot.plist()}}},
        {Command::tour, {}, {"tour.play"}, true, {}},
        {Command::tourReset, {}, {"tour.changed"}, true, {}},
        {Command::gather, {}, {"gather"}, true, {}},
    };
}

struct RouteCase {
    OwnRoute own;
    ControlProtocol::Route route;
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << ControlProtocol::rawValue(c.own.command)
        << (c.route == ControlProtocol::Route::link ? " over the link" : " by notification");
}

class ListenerRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(ListenerRoutes, aWordIsCarriedOutOnlyOnItsOwnRoute) {
    const auto& [own, route] = GetParam();
    LogFile logFile{Log::setFile};
    Harness h;
    h.make();
    h.calls.clear();
    const int before = h.statusPosts();
    const std::string word(ControlProtocol::rawValue(own.command));
    const bool itsRoute = ControlProtocol::isLinked(own.command) == (route == ControlProtocol::Route::link);

    std::optional<SuiteReply> reply;
    if (route == ControlProtocol::Route::link)
        reply = h.send(SuiteCommand(own.command, own.values));
    else
        h.notify(word);

    if (itsRoute) {
        EXPECT_EQ(h.calls, own.calls);
        EXPECT_EQ(h.statusPosts() - before, own.publishes ? 1 : 0);
        if (reply) {
            EXPECT_EQ(reply->values(), own.reply);
        }
    } else {
        EXPECT_TRUE(h.calls.empty());
        EXPECT_EQ(h.statusPosts(), before);
        if (reply) {
            EXPECT_TRUE(reply->values().empty());
        }
    }
    const std::string wrongRoute = word + ": posted as a notification; nothing done (it comes over the link only)";
    EXPECT_EQ(logFile.text().find(wrongRoute) != std::string::npos,
              !itsRoute && route == ControlProtocol::Route::notification);
}

std::vector<RouteCase> everyWordOnEveryRoute() {
    std::vector<RouteCase> cases;
    for (const auto& own : ownRoutes())
        for (auto route : {ControlProtocol::Route::notification, ControlProtocol::Route::link})
            cases.push_back({own, route});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWord, ListenerRoutes, testing::ValuesIn(everyWordOnEveryRoute()), [](const auto& info) {
    std::string name(ControlProtocol::rawValue(info.param.own.command));
    std::erase(name, '-');
    return name + (info.param.route == ControlProtocol::Route::link ? "_link" : "_notification");
});

TEST(ListenerNotices, aNoticeWithoutObjectOrWithAStrangeWordDoesNothing) {
    LogFile logFile{Log::setFile};
    Harness h;
    h.make();
    h.calls.clear();
    const int before = h.statusPosts();
    for (const auto& word : std::vector<std::optional<std::string>>{std::nullopt, "", "Enable", "launch"}) h.notify(word);
    EXPECT_TRUE(h.calls.empty());
    EXPECT_EQ(h.statusPosts(), before);
    EXPECT_EQ(logFile.text(), "");
}

TEST(ListenerCommands, hideIconStoresTheSettingAndTheNextStatusSaysSo) {
    Harness h;
    h.make();
    h.notify("hide-icon");
    EXPECT_EQ(h.store->object("hideMenuBarIcon"), Plist(true));
    EXPECT_EQ(h.listener->lastPublished()->at("hideMenuBarIcon"), Plist(true));
    h.notify("show-icon");
    EXPECT_EQ(h.listener->lastPublished()->at("hideMenuBarIcon"), Plist(false));
}

TEST(ListenerCommands, anAppThatListsNoShortcutsAnswersForAnyShortcutInItsOwnWords) {
    Harness h;
    h.keys.clear();
    h.actions.setKeys = [](const SuiteKeys::Entry& entry) -> std::optional<std::string> {
        return "No shortcuts here, not even " + entry.id + ".";
    };
    h.make();
    const auto reply = h.send(SuiteCommand(Command::setKeys, {{"request", Plist(3)}, {"id", Plist("nope")}, {"modifiers", Plist(2)}}));
    EXPECT_EQ(reply.values(), (Plist::Dictionary{{"request", Plist(3)}, {"refused", Plist("No shortcuts here, not even nope.")}}));
    const auto unreadable = h.send(SuiteCommand(Command::setKeys, {{"request", Plist(4)}, {"modifiers", Plist(2)}}));
    EXPECT_EQ(unreadable.values(), (Plist::Dictionary{{"request", Plist(4)}, {"refused", Plist("Couldn't read the request.")}}));
}

TEST(ListenerCommands, settingsIsNotShownAgainWhileTheSettingsWindowIsKey) {
    Harness h;
    h.make();
    h.calls.clear();
    h.settingsIsKey = true;
    h.notify("settings");
    EXPECT_TRUE(h.calls.empty());
}

struct LinkedAnswer {
    const char* what;
    Command command;
    Plist::Dictionary values;
    bool withMenu;
    Plist::Dictionary reply;
    bool publishes;
};

void PrintTo(const LinkedAnswer& c, std::ostream* os) { *os << c.what; }

class ListenerAnswers : public testing::TestWithParam<LinkedAnswer> {};

TEST_P(ListenerAnswers, answersAndPublishesAsTheRequestAllows) {
    Harness h;
    if (!GetParam().withMenu) h.actions.menu = [] { return nullptr; };
    h.make();
    const int before = h.statusPosts();
    auto reply = h.send(SuiteCommand(GetParam().command, GetParam().values));
    EXPECT_EQ(reply.values(), GetParam().reply);
    EXPECT_EQ(h.statusPosts() - before, GetParam().publishes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerAnswers,
    testing::Values(
        LinkedAnswer{"set-keys without request", Command::setKeys,
                     {{"id", Plist("trail")}, {"modifiers", Plist(2)}, {"keyCode", Plist(18)}}, true,
                     {{"done", Plist(true)}}, true},
        LinkedAnswer{"set-keys for an unknown shortcut", Command::setKeys,
                     {{"request", Plist(9)}, {"id", Plist("nope")}, {"modifiers", Plist(2)}, {"keyCode", Plist(18)}}, true,
                     {{"request", Plist(9)}, {"refused", Plist("This app has no shortcut named nope.")}}, true},
        LinkedAnswer{"menu-choose with the path as texts", Command::menuChoose,
                     {{"path", Plist(Plist::Array{Plist("1"), Plist("0")})}, {"title", Plist("First")}}, true, {}, false},
        LinkedAnswer{"menu-choose without a title", Command::menuChoose,
                     {{"path", Plist(Plist::Array{Plist(0)})}}, true, {}, false},
        LinkedAnswer{"menu-choose without a menu", Command::menuChoose,
                     {{"path", Plist(Plist::Array{Plist(0)})}, {"title", Plist("Enabled")}}, false, {}, false},
        LinkedAnswer{"menu without a menu", Command::menu, {}, false, {}, false}));

TEST(ListenerCommands, aMenuItemThatCannotBeChosenIsLoggedAndTheStatusPublished) {
    LogFile logFile{Log::setFile};
    Harness h;
    h.make();
    const int before = h.statusPosts();
    h.send(SuiteCommand(Command::menuChoose, {{"path", Plist(Plist::Array{Plist(1), Plist(0)})}, {"title", Plist("Last")}}));
    EXPECT_NE(logFile.text().find("menu-choose: no item \"\xE2\x81\xA8Last\xE2\x81\xA9\" at [1, 0]; nothing chosen"),
              std::string::npos)
        << logFile.text();
    EXPECT_EQ(h.statusPosts() - before, 1);
}

struct PaceCase {
    Command command;
    long seconds;
    bool withTour;
    const char* call;  // what the first one does; empty for nothing
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << ControlProtocol::rawValue(c.command); }

class ListenerPace : public testing::TestWithParam<PaceCase> {};

TEST_P(ListenerPace, aPacedWordSaidAgainTooSoonIsLoggedAndStillPublishes) {
    const auto& c = GetParam();
    LogFile logFile{Log::setFile};
    Harness h(c.withTour);
    h.make();
    h.calls.clear();
    const int before = h.statusPosts();
    h.send(SuiteCommand(c.command, {}));
    h.uptime += c.seconds - 0.5;
    h.wallClock -= 3600;  // a wall clock set back has no say in the pace
    h.send(SuiteCommand(c.command, {}));
    const std::string word(ControlProtocol::rawValue(c.command));
    EXPECT_NE(logFile.text().find(word + ": said again within " + std::to_string(c.seconds) + " s; nothing done"),
              std::string::npos);
    EXPECT_EQ(h.statusPosts() - before, 2);
    std::vector<std::string> once;
    if (*c.call) once.push_back(c.call);
    EXPECT_EQ(h.calls, once);

    h.uptime += 0.5;
    h.send(SuiteCommand(c.command, {}));
    if (*c.call) once.push_back(c.call);
    EXPECT_EQ(h.calls, once);
}

INSTANTIATE_TEST_SUITE_P(PacedWords, ListenerPace,
                         testing::Values(PaceCase{Command::askAccess, 20, true, "askAccess"},
                                         PaceCase{Command::askScreenRecording, 20, true, "askScreenRecording"},
                                         PaceCase{Command::tour, 2, true, "tour.play"},
                                         PaceCase{Command::tour, 2, false, ""},
                                         PaceCase{Command::gather, 1, true, "gather"}),
                         [](const auto& info) {
                             std::string name(ControlProtocol::rawValue(info.param.command));
                             std::erase(name, '-');
                             return name + (info.param.withTour ? "" : "_withoutTour");
                         });

class ListenerRequests : public testing::TestWithParam<bool> {};

TEST_P(ListenerRequests, aWaitingTourResetIsTakenAtCreation) {
    const bool withTour = GetParam();
    Harness h(withTour);
    SuiteStateFile(*h.suite).leave(SuiteState::Request::tourReset, app);
    h.store->set(Plist(true), "pointerDone");
    h.store->set(Plist(3), "pointerStep");
    h.make();
    EXPECT_TRUE(SuiteStateFile(*h.suite).waitingRequests(app).empty());
    if (withTour) {
        EXPECT_FALSE(h.store->object("pointerDone"));
        EXPECT_FALSE(h.store->object("pointerStep"));
        EXPECT_EQ(h.listener->lastPublished()->at("statusTour"), Plist("todo"));
    } else {
        EXPECT_EQ(h.store->object("pointerDone"), Plist(true));
        EXPECT_FALSE(h.listener->lastPublished()->contains("statusTour"));
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTour, ListenerRequests, testing::Bool());

// A receiver that notes when it is stopped, in the same list as the posts.
class NotingReceiver : public CommandReceiver {
public:
    explicit NotingReceiver(std::vector<std::string>& events) : events_(events) {}
    void start(Handler) override {}
    void stop() override { events_.push_back("stopped"); }

private:
    std::vector<std::string>& events_;
};

class ListenerQuitting : public testing::TestWithParam<bool> {};

TEST_P(ListenerQuitting, theSocketIsClosedBeforeTheQuittingNoticeWhichSaysWhoseQuitItWas) {
    const bool notTheUsers = GetParam();
    Harness h;
    std::vector<std::string> events;
    h.seams.post = [&](const std::string& name, const std::optional<Plist::Dictionary>& userInfo) {
        if (name == ControlProtocol::quittingChannel(app))
            events.push_back(std::string("quitting") + (userInfo ? " notTheUsers" : ""));
    };
    h.listener = std::make_unique<ControlListener>(h.actions, std::make_shared<NotingReceiver>(events), h.seams);
    h.notTheUsers = notTheUsers;
    ASSERT_TRUE(h.quitting);
    h.quitting();
    EXPECT_EQ(events, (std::vector<std::string>{"stopped", notTheUsers ? "quitting notTheUsers" : "quitting"}));
}

INSTANTIATE_TEST_SUITE_P(ByUserAndByQuitRestoring, ListenerQuitting, testing::Bool());

TEST(ListenerQuitting, theNoticeStillGoesOutWhenTheListenerIsGone) {
    Harness h;
    h.make();
    h.listener.reset();
    h.quitting();
    EXPECT_EQ(h.posted.back().first, ControlProtocol::quittingChannel(app));
}

TEST(ListenerStatus, theRecordLeavesOutWhatTheAppDoesNotHave) {
    Harness h(false);
    h.keys.clear();
    h.make();
    const auto& record = *h.listener->lastPublished();
    EXPECT_EQ(record, (Plist::Dictionary{{"enabled", Plist(true)},
                                         {"hideMenuBarIcon", Plist(false)},
                                         {"statusProtocol", Plist(10)},
                                         {"statusVersion", Plist("1.2")},
                                         {"statusPermissions", Plist("ok")},
                                         {"statusLoginItem", Plist(false)}}));
    EXPECT_EQ(SuiteStateFile(*h.suite).said(app), record);
}

struct ScreenRecordingCase {
    bool may;
    bool asked;
    const char* said;
};

class ListenerScreenRecording : public testing::TestWithParam<ScreenRecordingCase> {};

TEST_P(ListenerScreenRecording, theRecordSaysWhatScreenRecordingIs) {
    Harness h;
    h.actions.screenRecording = [&] { return std::optional<bool>(GetParam().may); };
    h.actions.screenRecordingAsked = [&] { return GetParam().asked; };
    h.make();
    EXPECT_EQ(h.listener->lastPublished()->at("statusScreenRecording"), Plist(GetParam().said));
}

INSTANTIATE_TEST_SUITE_P(States, ListenerScreenRecording,
                         testing::Values(ScreenRecordingCase{true, false, "ok"}, ScreenRecordingCase{true, true, "ok"},
                                         ScreenRecordingCase{false, true, "asked"},
                                         ScreenRecordingCase{false, false, "missing"}));

TEST(ListenerStatus, aGatherResultStaysInLaterRecordsAndAcrossARestart) {
    Harness h;
    h.make();
    h.listener->say("3 windows brought back");
    const Plist::Dictionary gathered{{"summary", Plist("3 windows brought back")}, {"at", Plist(800'000'000.0)}};
    h.notify("enable");
    EXPECT_EQ(h.listener->lastPublished()->at("statusGathered"), Plist(gathered));
    h.listener.reset();
    h.link = MemoryLink::make();
    h.make();
    EXPECT_EQ(h.listener->lastPublished()->at("statusGathered"), Plist(gathered));
}

TEST(ListenerStatus, publishSoonCoalescesAndSkipsAnUnchangedRecord) {
    Harness h;
    h.make();
    const int before = h.statusPosts();
    h.listener->publishSoon();
    h.listener->publishSoon();
    h.listener->publishSoon();
    int rounds = 0;
    test::runUntil([&] { return ++rounds > 3; }, 0.2);
    EXPECT_EQ(h.statusPosts(), before);

    h.enabled = false;
    h.listener->publishSoon();
    h.listener->publishSoon();
    rounds = 0;
    test::runUntil([&] { return h.statusPosts() > before && ++rounds > 3; }, 2);
    EXPECT_EQ(h.statusPosts(), before + 1);
    EXPECT_EQ(h.listener->lastPublished()->at("enabled"), Plist(false));
}

TEST(ListenerWithoutBundle, nothingIsHeardStoredOrPostedButTheRecordIsBuilt) {
    Harness h(true, false);
    h.make();
    EXPECT_TRUE(h.heard.empty());
    EXPECT_TRUE(h.posted.empty());
    EXPECT_FALSE(h.quitting);
    EXPECT_FALSE(h.listener->hasReceiver());
    EXPECT_TRUE(h.listener->lastPublished());
    EXPECT_TRUE(h.suite->keys(SuiteState::domainHolding(app)).empty());
}

TEST(ListenerLink, aReceiverThatCannotStartIsLoggedAndNoticesStillWork) {
    LogFile logFile{Log::setFile};
    Harness h;
    struct Refusing : CommandReceiver {
        void start(Handler) override { throw SocketReceiver::Failure::alreadyListening(); }
        void stop() override {}
    };
    h.listener = std::make_unique<ControlListener>(h.actions, std::make_shared<Refusing>(), h.seams);
    EXPECT_FALSE(h.listener->hasReceiver()) << logFile.text();
    EXPECT_NE(logFile.text().find("commands from Ulvastra cannot be taken: "), std::string::npos);
    h.calls.clear();
    h.notify("enable");
    EXPECT_EQ(h.calls, std::vector<std::string>{"setEnabled(true)"});
}

}  // namespace
}  // namespace ulv
