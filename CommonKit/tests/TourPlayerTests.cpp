// The tour player through its seams: what it shows for each step, how it waits and moves on, what it
// stores, what it tells the hub, the practice window, Escape, and delayed work that arrives late.
#include "CommonKit/Ui/Tour/TourPlayer.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Ui/Tour/CardPictures.h"
#include "CommonKit/Ui/Tour/CardView.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "CommonKit/Life/Log.h"
#include "TestSupport/LogFile.h"
#include "UiForTests.h"

#include <QAbstractButton>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace ulv {
namespace {


// Delayed work that runs only when the test moves time on.
struct Clock {
    struct Job {
        double at;
        std::function<void()> action;
        bool cancelled = false;
    };
    double now = 0;
    std::vector<std::shared_ptr<Job>> jobs;

    Subscription after(double seconds, std::function<void()> action) {
        auto job = std::make_shared<Job>(Job{now + seconds, std::move(action)});
        jobs.push_back(job);
        return Subscription([job] { job->cancelled = true; });
    }
    void advance(double seconds) {
        const double until = now + seconds;
        for (;;) {
            auto next = std::min_element(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a->at < b->at; });
            if (next == jobs.end() || (*next)->at > until) break;
            auto job = *next;
            jobs.erase(next);
            now = job->at;
            if (!job->cancelled) job->action();
        }
        now = until;
    }
};

struct Posted {
    std::string name;
    std::optional<Plist> userInfo;
};

std::optional<std::int64_t> integerIn(const std::optional<Plist>& info, const std::string& key) {
    if (!info || !info->asDictionary()) return std::nullopt;
    auto found = info->asDictionary()->find(key);
    if (found == info->asDictionary()->end() || !found->second.asInteger()) return std::nullopt;
    return found->second.asInteger()->asSigned();
}

std::optional<std::string> textIn(const std::optional<Plist>& info, const std::string& key) {
    if (!info || !info->asDictionary()) return std::nullopt;
    auto found = info->asDictionary()->find(key);
    if (found == info->asDictionary()->end() || !found->second.asText()) return std::nullopt;
    return *found->second.asText();
}

class TourPlayerTest : public test::UiTest {
protected:

    TourPlayer::Seams seams() {
        TourPlayer::Seams s;
        s.bundleID = [this] { return bundleID; };
        s.after = [this](double seconds, std::function<void()> action) { return clock.after(seconds, std::move(action)); };
        s.hear = [this](const std::string& name, std::function<void(const std::optional<Plist>&)> handler) {
            listeners[name] = handler;
            return Subscription([this, name] { listeners.erase(name); });
        };
        s.post = [this](const std::string& name, const std::optional<Plist>& info) { posted.push_back({name, info}); };
        s.hubRuns = [this](const std::string&) { return hubRunning; };
        s.ownedFrame = [this](std::uint32_t number, const std::string& bundle) -> std::optional<Rect> {
            if (bundle != owner || number != practiceWindowNumber) return std::nullopt;
            return Rect(100, 100, 400, 300);
        };
        s.mayWatchKeys = [this] { return mayWatchKeys; };
        s.whenMayWatchKeys = [this](std::function<void()> granted) {
            whenGranted = granted;
            return Subscription([this] { whenGranted = nullptr; });
        };
        s.escapeElsewhere = [this](std::function<void()> pressed) {
            escapeElsewhere = pressed;
            return Subscription([this] { escapeElsewhere = nullptr; });
        };
        s.escapeHere = [this](std::function<void()> pressed) {
            escapeHere = pressed;
            return Subscription([this] { escapeHere = nullptr; });
        };
        s.holdEscape = [this](std::function<void(bool)> pressed) {
            heldEscape = pressed;
            return Subscription([this] { heldEscape = nullptr; });
        };
        s.layer = [] {
            TourLayer::Seams layer;
            layer.screens = [] { return std::vector<TourLayer::ScreenArea>{{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)}}; };
            layer.blends = [] { return false; };
            return layer;
        };
        return s;
    }

    // The seams, with each sound of a step done counted.
    TourPlayer::Seams seamsCounting(int& sounds) {
        auto s = seams();
        s.layer = [layer = s.layer, &sounds] {
            auto l = layer();
            l.sound = [&sounds] { ++sounds; };
            return l;
        };
        return s;
    }

    std::unique_ptr<TourPlayer> make(std::vector<TourStep> steps) {
        auto tour = std::make_unique<TourPlayer>([steps] { return steps; }, QColor(0, 122, 255), std::nullopt, "tour",
                                                 store, seams());
        tour->hub = "com.quembly.marrowick.dev";
        return tour;
    }

    std::vector<Posted> postedNamed(const std::string& name) const {
        std::vector<Posted> out;
        for (const auto& p : posted)
            if (p.name == name) out.push_back(p);
        return out;
    }

    // Runs a handler the test was given through a copy: the handler may end its own subscription.
    template <class Handler, class... Arguments>
    static void call(Handler handler, Arguments... arguments) {
        handler(arguments...);
    }

    void clearStore() {
        for (const char* key : {"tourDone", "tourStep"}) store.removeObject(key);
    }

    const TourCard& card(const TourPlayer& tour) const { return *tour.layer()->card(); }

    MemoryStore store;
    Clock clock;
    std::optional<std::string> bundleID = "com.quembly.fennic.dev";
    bool hubRunning = false;
    bool mayWatchKeys = true;
    std::string owner = "com.quembly.marrowick.dev";
    std::uint32_t practiceWindowNumber = 77;
    std::map<std::string, std::function<void(const std::optional<Plist>&)>> listeners;
    std::vector<Posted> posted;
    std::function<void()> whenGranted, escapeElsewhere, escapeHere;
    std::function<void(bool)> heldEscape;
    test::LogFile logFile{Log::setFile};
};

TourStep hello() { return TourStep::hello("Hello", "A short tour.", "Start", false); }
TourStep point(std::string at) { return TourStep::point(at, "Here", "This is it."); }
TourStep waitFor(std::string at, std::string event) { return TourStep::point(at, "Try", "Do it.", event); }
TourStep done() { return TourStep::done("All set", "That is all."); }

TEST_F(TourPlayerTest, EachStepShowsItsCardWithItsButtons) {
    struct Row {
        const char* what;
        TourStep step;
        TourCard::Kind kind;
        std::optional<std::string> main;
        std::optional<std::string> later;  // "Later" or "Not Now"
        bool close;
        bool arrow;
    };
    const Row table[] = {
        {"hello with the icon", hello(), TourCard::Kind::icon, "Start", "Not Now", false, false},
        {"hello with the hand", TourStep::hello("Hi", "Wave.", "Go", true), TourCard::Kind::wave, "Go", "Not Now", false, false},
        {"point without an event", point("menu"), TourCard::Kind::plain, "Next", "Later", true, true},
        {"point that waits", waitFor("menu", "opened"), TourCard::Kind::plain, std::nullopt, "Later", true, true},
        {"keys", TourStep::keys(3, "Hold", "Hold them.", "held"), TourCard::Kind::keys, std::nullopt, "Later", true, false},
        {"done", done(), TourCard::Kind::check, "Done", std::nullopt, false, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        auto tour = make({row.step});
        tour->anchor = [](const std::string&) { return std::optional<Rect>(Rect(800, 400, 200, 40)); };
        tour->play();
        ASSERT_TRUE(tour->layer());
        EXPECT_EQ(card(*tour).kind, row.kind);
        CardView* view = tour->layer()->cardView();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->mainButton() ? std::optional<std::string>(view->mainButton()->text().toStdString()) : std::nullopt,
                  row.main);
        EXPECT_EQ(view->laterButton() ? std::optional<std::string>(view->laterButton()->text().toStdString()) : std::nullopt,
                  row.later);
        EXPECT_EQ(view->closeButton() != nullptr, row.close);
        EXPECT_EQ(view->arrowSide().has_value(), row.arrow);
        tour->pressButton();
        if (tour->isShowing()) view->laterButton()->click();
        EXPECT_FALSE(tour->isShowing());
        clearStore();
    }
}

TEST_F(TourPlayerTest, PlayingWhileAnyTourShowsDoesNothing) {
    auto first = make({hello(), done()});
    auto second = make({point("x"), done()});
    first->play();
    ASSERT_EQ(TourPlayer::showing(), first.get());
    const auto generation = first->generation();
    first->play();
    second->play();
    EXPECT_EQ(first->generation(), generation);
    EXPECT_FALSE(second->isShowing());
    EXPECT_EQ(TourPlayer::showing(), first.get());
}

TEST_F(TourPlayerTest, FinishingStoresDoneRemovesTheStepAndTellsTheHub) {
    store.set(Plist(1), "tourStep");
    auto tour = make({hello(), done()});
    std::vector<TourOutcome> ends;
    int changes = 0;
    tour->onEnd = [&](TourOutcome o) { ends.push_back(o); };
    tour->onStateChanged = [&] { ++changes; };
    tour->play();
    EXPECT_EQ(tour->stepIndex(), 1);
    tour->pressButton();  // "Done"
    EXPECT_FALSE(tour->isShowing());
    EXPECT_EQ(store.object("tourDone"), Plist(true));
    EXPECT_FALSE(store.object("tourStep"));
    EXPECT_EQ(ends, std::vector<TourOutcome>{TourOutcome::done});
    EXPECT_EQ(changes, 2);
    auto ended = postedNamed("com.quembly.fennic.dev.tourEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(textIn(ended[0].userInfo, "outcome"), "done");
    EXPECT_NE(logFile.text().find("tour: done at step 2 of 2"), std::string::npos) << logFile.text();
}

TEST_F(TourPlayerTest, LaterStoresTheStepAndTheNextPlayResumesAtTheSetupBeforeIt) {
    std::vector<std::string> ran;
    const std::vector<TourStep> steps{hello(), point("a"), point("b"), TourStep::run("open"), point("c"), done()};
    auto tour = make(steps);
    tour->run = [&](const std::string& action) { ran.push_back(action); };
    tour->play();
    tour->pressButton();
    tour->pressButton();
    EXPECT_EQ(tour->stepIndex(), 2);
    tour->layer()->cardView()->laterButton()->click();
    EXPECT_EQ(store.object("tourStep"), Plist(2));
    EXPECT_FALSE(store.object("tourDone"));
    EXPECT_EQ(textIn(postedNamed("com.quembly.fennic.dev.tourEnded").back().userInfo, "outcome"), "later");

    tour->play();
    EXPECT_EQ(tour->stepIndex(), 2);
    tour->layer()->onLater();
    tour->pressButton();  // nothing shows: ended

    // Left on the card after the action: the action runs again first.
    store.set(Plist(4), "tourStep");
    tour->play();
    EXPECT_EQ(ran, (std::vector<std::string>{"open"}));
    EXPECT_EQ(tour->stepIndex(), 4);
    EXPECT_NE(logFile.text().find("tour: playing from step 3 of 6"), std::string::npos) << logFile.text();
}

TEST_F(TourPlayerTest, AStoredStepThatIsNoIntegerOrLiesPastTheEnd) {
    struct Row {
        const char* what;
        Plist stored;
        std::optional<std::int64_t> showing;  // none: ended at once
        const char* logged;
    };
    const Row table[] = {
        {"text", Plist("two"), 0, "tour: playing from step 0 of 3"},
        {"negative", Plist(-4), 0, "tour: playing from step 0 of 3"},
        {"at the end", Plist(3), std::nullopt, "tour: playing from step 3 of 3"},
        {"past the end", Plist(9), std::nullopt, "tour: playing from step 3 of 3"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        clearStore();
        store.set(row.stored, "tourStep");
        auto tour = make({hello(), point("a"), done()});
        tour->play();
        EXPECT_EQ(tour->stepIndex(), row.showing);
        EXPECT_NE(logFile.text().find(row.logged), std::string::npos) << logFile.text();
        if (!row.showing) {
            EXPECT_EQ(store.object("tourDone"), Plist(true));
            EXPECT_NE(logFile.text().find("tour: done at step 3 of 3"), std::string::npos);
        }
        tour->layer() ? tour->layer()->onSkip() : void();
    }
}

TEST_F(TourPlayerTest, AnEventTheStepDoesNotWaitForChangesNothing) {
    auto tour = make({waitFor("a", "opened"), done()});
    tour->play();
    const auto generation = tour->generation();
    const std::string before = logFile.text();
    tour->did("closed");
    tour->undid("opened");
    EXPECT_EQ(tour->stepIndex(), 0);
    EXPECT_EQ(tour->generation(), generation);
    EXPECT_EQ(logFile.text(), before);
    EXPECT_TRUE(clock.jobs.empty());
}

TEST_F(TourPlayerTest, ADoneStepCelebratesThenShowsTheNextAndOnlyTheLastDelayedShowRuns) {
    int sounds = 0;
    auto s = seamsCounting(sounds);
    TourPlayer tour([] { return std::vector<TourStep>{waitFor("a", "one"), waitFor("b", "two"), done()}; },
                    QColor(Qt::red), std::nullopt, "tour", store, s);
    tour.play();
    CardView* first = tour.layer()->cardView();
    tour.did("one");
    EXPECT_EQ(sounds, 1);
    EXPECT_TRUE(first->check()->isVisibleTo(first));
    EXPECT_EQ(tour.stepIndex(), 1);
    EXPECT_EQ(card(tour).title, "Try") << "the card on show stays until the celebration is over";
    EXPECT_EQ(tour.layer()->cardView(), first);
    // Taken at once, during the delay.
    tour.did("two");
    EXPECT_EQ(tour.stepIndex(), 2);
    clock.advance(0.5);
    EXPECT_EQ(tour.layer()->cardView(), first) << "the first delayed show finds the generation changed";
    clock.advance(0.1);
    EXPECT_EQ(card(tour).kind, TourCard::Kind::check);
    EXPECT_NE(logFile.text().find("tour: one"), std::string::npos);
}

TEST_F(TourPlayerTest, WithLessMotionAndNoSoundsTheCelebrationIsShorterAndSilent) {
    DisplayOptions::set({true, false, false});
    int sounds = 0;
    auto s = seamsCounting(sounds);
    TourPlayer tour([] { return std::vector<TourStep>{waitFor("a", "one"), done()}; }, QColor(Qt::red), std::nullopt,
                    "tour", store, s);
    tour.play();
    tour.did("one");
    EXPECT_EQ(sounds, 0);
    clock.advance(0.3);
    EXPECT_EQ(card(tour).kind, TourCard::Kind::check);
}

TEST_F(TourPlayerTest, AnActionThatEndsTheTourStopsTheChain) {
    TourPlayer* self = nullptr;
    auto tour = make({hello(), TourStep::run("quit"), point("after")});
    self = tour.get();
    tour->run = [&](const std::string&) { self->layer()->onSkip(); };
    tour->play();
    tour->pressButton();
    EXPECT_FALSE(tour->isShowing());
    EXPECT_FALSE(tour->layer());
    EXPECT_EQ(logFile.text().find("tour: showing step 2"), std::string::npos) << logFile.text();
}

TEST_F(TourPlayerTest, StepsAlreadyDonePassWithoutACardAndUndoingGoesBack) {
    auto tour = make({hello(), waitFor("a", "rolled"), TourStep::run("x"), waitFor("b", "unrolled"), done()});
    bool rolled = true;
    tour->alreadyHappened = [&](const std::string& event) { return rolled && event == "rolled"; };
    tour->play();
    tour->pressButton();
    EXPECT_EQ(tour->stepIndex(), 3);
    rolled = false;
    tour->undid("rolled");
    EXPECT_EQ(tour->stepIndex(), 1) << "back over the action to the card that waits for it";
    EXPECT_NE(logFile.text().find("tour: rolled undone; back to step 1"), std::string::npos);
}

TEST_F(TourPlayerTest, TheButtonMovesOnlyCardsThatWaitForIt) {
    auto tour = make({waitFor("a", "go"), TourStep::keys(1, "Hold", "Hold.", "held"), point("b"), done()});
    tour->play();
    tour->pressButton();
    EXPECT_EQ(tour->stepIndex(), 0);
    tour->did("go");
    clock.advance(1);
    tour->pressButton();
    EXPECT_EQ(tour->stepIndex(), 1);
    tour->did("held");
    clock.advance(1);
    tour->pressButton();
    EXPECT_EQ(tour->stepIndex(), 3);
}

TEST_F(TourPlayerTest, ThePracticeWindowComesFromAnAnswerForThisProcessOnly) {
    auto tour = make({TourStep::practiceWindow(), TourStep::point(TourPlayer::practiceWindow, "Try it", "Here."), done()});
    tour->play();
    const std::string answer = "com.quembly.marrowick.dev.tour.practice.answer";
    auto asked = postedNamed("com.quembly.marrowick.dev.tour.practice");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(integerIn(asked[0].userInfo, "pid"), ::getpid());
    ASSERT_TRUE(listeners.count(answer));

    auto reply = [&](Plist::Dictionary info) {
        auto handler = listeners.at(answer);  // it may stop listening while it runs
        handler(Plist::dictionary(std::move(info)));
    };
    reply({{"pid", Plist(::getpid() + 1)}, {"window", Plist(77)}});
    reply({{"pid", Plist(::getpid())}, {"window", Plist(-1)}});
    reply({{"pid", Plist(::getpid())}, {"window", Plist(4294967296LL)}});
    reply({{"pid", Plist("self")}, {"window", Plist(77)}});
    EXPECT_EQ(tour->stepIndex(), 0);
    EXPECT_FALSE(tour->practiceNumber());

    reply({{"pid", Plist(::getpid())}, {"window", Plist(77)}});
    EXPECT_EQ(tour->practiceNumber(), 77u);
    EXPECT_EQ(tour->stepIndex(), 1);
    EXPECT_FALSE(listeners.count(answer)) << "it stops listening once answered";
    EXPECT_EQ(tour->layer()->target(), Rect(100, 100, 400, 300));
    EXPECT_EQ(postedNamed("com.quembly.marrowick.dev.tour.practice").size(), 2u) << "asked to bring it forward";
    clock.advance(5);
    EXPECT_EQ(tour->stepIndex(), 1) << "the cancelled time-out does nothing";

    tour->pressButton();
    tour->pressButton();
    auto closed = postedNamed("com.quembly.marrowick.dev.tour.practice.close");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(integerIn(closed[0].userInfo, "pid"), ::getpid());
}

TEST_F(TourPlayerTest, APracticeWindowOfAnotherOwnerIsNotPointedAt) {
    owner = "com.quembly.orrelan.dev";
    auto tour = make({TourStep::practiceWindow(), TourStep::point(TourPlayer::practiceWindow, "Try it", "Here."), done()});
    tour->play();
    auto handler = listeners.at("com.quembly.marrowick.dev.tour.practice.answer");
    handler(Plist::dictionary({{"pid", Plist(::getpid())}, {"window", Plist(77)}}));
    EXPECT_EQ(tour->stepIndex(), 1);
    EXPECT_EQ(tour->layer()->target(), std::nullopt);
    EXPECT_FALSE(tour->layer()->cardView()->arrowSide());
}

TEST_F(TourPlayerTest, WithoutAnAnswerTheTourGoesOnAfterThreeSeconds) {
    auto tour = make({TourStep::practiceWindow(), point("a"), done()});
    tour->play();
    clock.advance(2.9);
    EXPECT_EQ(tour->stepIndex(), 0);
    clock.advance(0.2);
    EXPECT_EQ(tour->stepIndex(), 1);
    EXPECT_FALSE(tour->practiceNumber());
    EXPECT_NE(logFile.text().find("tour: no practice window (Ulvastra did not answer)"), std::string::npos);
}

TEST_F(TourPlayerTest, TheCloseIsPostedOnlyAfterAPracticeWindowWasAskedFor) {
    auto tour = make({hello(), done()});
    tour->play();
    tour->layer()->onSkip();
    EXPECT_TRUE(postedNamed("com.quembly.marrowick.dev.tour.practice.close").empty());
    EXPECT_EQ(store.object("tourDone"), Plist(true)) << "skipped counts as done";
}

TEST_F(TourPlayerTest, LateWorkOfAnEarlierShowingDoesNothing) {
    auto tour = make({TourStep::practiceWindow(), waitFor("a", "go"), waitFor("b", "again"), done()});
    tour->play();
    const std::string answer = "com.quembly.marrowick.dev.tour.practice.answer";
    auto lateAnswer = listeners.at(answer);
    auto handler = listeners.at(answer);
    handler(Plist::dictionary({{"pid", Plist(::getpid())}, {"window", Plist(77)}}));
    tour->did("go");  // a delayed show is now pending
    tour->layer()->onLater();
    store.set(Plist(0), "tourStep");
    tour->play();  // waits at the practice step again, with a fresh time-out
    ASSERT_EQ(tour->stepIndex(), 0);
    clock.advance(0.6);  // the earlier showing's delayed show comes due
    EXPECT_EQ(tour->stepIndex(), 0);
    lateAnswer(Plist::dictionary({{"pid", Plist(::getpid())}, {"window", Plist(78)}}));
    EXPECT_EQ(tour->practiceNumber(), 78u) << "an answer still counts for the showing that asks now";
    EXPECT_EQ(tour->stepIndex(), 1);
}

TEST_F(TourPlayerTest, EscapeEndsTheTourUnlessTheAppUsesIt) {
    bool appsOwn = true;
    auto tour = make({hello(), point("a"), done()});
    tour->escapeIsTheApps = [&] { return appsOwn; };
    tour->play();
    ASSERT_TRUE(escapeHere);
    EXPECT_FALSE(heldEscape) << "with permission to watch keys nothing is held";
    call(escapeHere);
    EXPECT_TRUE(tour->isShowing());
    appsOwn = false;
    call(escapeHere);
    EXPECT_FALSE(tour->isShowing());
    EXPECT_EQ(textIn(postedNamed("com.quembly.fennic.dev.tourEnded").back().userInfo, "outcome"), "skipped");
    EXPECT_FALSE(escapeHere) << "the watches end with the tour";

    appsOwn = true;
    clearStore();
    tour->play();
    ASSERT_TRUE(escapeElsewhere);
    call(escapeElsewhere);
    EXPECT_FALSE(tour->isShowing());
    EXPECT_EQ(store.object("tourStep"), Plist(0));
}

TEST_F(TourPlayerTest, WithoutPermissionEscapeIsHeldUntilPermissionComes) {
    mayWatchKeys = false;
    auto tour = make({hello(), point("a"), done()});
    tour->play();
    ASSERT_TRUE(heldEscape);
    EXPECT_FALSE(escapeElsewhere);
    call(heldEscape, false);
    EXPECT_EQ(store.object("tourStep"), Plist(0));
    EXPECT_FALSE(heldEscape) << "released at the end";

    tour->play();
    call(heldEscape, true);
    EXPECT_EQ(store.object("tourDone"), Plist(true));

    tour->play();
    ASSERT_TRUE(whenGranted);
    call(whenGranted);
    EXPECT_FALSE(heldEscape);
    EXPECT_TRUE(escapeElsewhere);
    EXPECT_NE(logFile.text().find("tour: access given; Esc is watched for, no longer held as a hotkey"), std::string::npos);
}

TEST_F(TourPlayerTest, CoversOnlyWhileTheCardShows) {
    auto tour = make({hello(), done()});
    EXPECT_FALSE(tour->covers(Point{960, 400}));
    tour->play();
    const QRect frame = tour->layer()->cardPanel()->frameGeometry();
    EXPECT_TRUE(tour->covers(Point{frame.center().x() * 1.0, frame.center().y() * 1.0}));
    EXPECT_FALSE(tour->covers(Point{frame.right() + 5.0, frame.center().y() * 1.0}));
    tour->layer()->cardPanel()->hide();
    EXPECT_FALSE(tour->covers(Point{frame.center().x() * 1.0, frame.center().y() * 1.0}));
}

TEST_F(TourPlayerTest, TheLinkAsksARunningHubAndOtherwisePlays) {
    struct Row {
        const char* what;
        std::optional<std::string> bundle;
        bool hub;
        bool asks;
    };
    const Row table[] = {
        {"hub running", "com.quembly.fennic.dev", true, true},
        {"hub not running", "com.quembly.fennic.dev", false, false},
        {"no bundle of its own", std::nullopt, true, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        posted.clear();
        bundleID = row.bundle;
        hubRunning = row.hub;
        auto tour = make({hello(), done()});
        tour->playFromLink();
        EXPECT_EQ(tour->isShowing(), !row.asks);
        auto asked = postedNamed("com.quembly.marrowick.dev.tour.ask");
        EXPECT_EQ(asked.size(), row.asks ? 1u : 0u);
        if (row.asks) {
            EXPECT_EQ(textIn(asked[0].userInfo, "bundleID"), "com.quembly.fennic.dev");
        }
        if (tour->layer()) tour->layer()->onSkip();
    }
}

TEST_F(TourPlayerTest, ResetForgetsProgressWhileAShowingTourGoesOn) {
    store.set(Plist(1), "tourStep");
    store.set(Plist(true), "tourDone");
    auto tour = make({hello(), point("a"), done()});
    tour->play();
    tour->reset();
    EXPECT_TRUE(tour->isShowing());
    EXPECT_FALSE(store.object("tourStep"));
    EXPECT_FALSE(tour->isDone());
}

}  // namespace
}  // namespace ulv
