// The wheel over the stand-in source on a private desktop, worked as a person works it: keys through
// the panel's keyboard grab, clicks, scrolls and a wheel notch through the X server's test extension;
// what each does to the showing, the log lines it writes, and answers of an older generation dropped.
#include "OrrelanKit/Wheel/Wheel.h"

#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Source/StandInWindows.h"
#include "OrrelanKit/tests/ForwardingSource.h"

#include "CommonCore/Keys/EventFlags.h"
#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Life/Log.h"
#include "TestSupport/LogFile.h"
#include "TestSupport/Xdotool.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>

#include <deque>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();
using test::runUntil;

// The stand-in source, whose previews can be held back to answer later, and which counts what it
// was asked for.
class HeldBack final : public ForwardingSource<StandInWindows> {
public:
    HeldBack(int count, Desk& desk) : ForwardingSource(count, desk) {}
    bool holdPictures = false;
    bool canPictureNow = true;
    std::vector<std::uint32_t> picturesAsked;
    std::deque<std::function<void()>> heldAnswers;

    void answerHeld() {
        while (!heldAnswers.empty()) {
            auto answer = std::move(heldAnswers.front());
            heldAnswers.pop_front();
            answer();
        }
    }

    void start() override {}
    bool isStandIn() const override { return true; }
    bool canAct() const override { return true; }
    bool canPicture() const override { return canPictureNow; }
    bool canShade() const override { return true; }
    std::optional<std::uint32_t> inUse() const override { return std::nullopt; }
    void picture(const Window& of, double width, double height, std::function<void(std::optional<QImage>)> then) override {
        picturesAsked.push_back(of.number);
        if (!holdPictures) return inner.picture(of, width, height, std::move(then));
        heldAnswers.push_back([this, of, width, height, then = std::move(then)] { inner.picture(of, width, height, then); });
    }
    std::map<std::uint32_t, WindowState> boardStates() const override { return {}; }
};

struct Shown : ::testing::Test {
    explicit Shown(int count = 9) : source(count, desk) {}

    void SetUp() override {
        source.inner.setSaid([this](const std::string& line) { said.push_back(line); });
        wheel.beep = [this] { ++beeps; };
        wheel.reducesMotion = [] { return true; };
        auto later = wheel.after;
        wheel.after = [this, later](double seconds, std::function<void()> work) {
            delays.push_back(seconds);
            later(seconds, [this, work] {
                work();
                ++delaysRun;
            });
        };
    }
    void TearDown() override { wheel.close("the test is over"); }

    // Opens the wheel and waits until the panel holds the keyboard.
    void open(std::optional<std::uint64_t> held = std::nullopt) {
        wheel.open(held);
        ASSERT_TRUE(wheel.isOpen());
        ASSERT_TRUE(runUntil([&] { return wheel.panel() && wheel.panel()->holdsKeyboard(); })) << "the keyboard grab";
    }
    std::string log() const { return logFile.text(); }
    bool logged(const std::string& line) const { return log().find(line) != std::string::npos; }
    std::uint32_t front() const { return wheel.session()->frontWindow()->number; }
    // A key through the X server, and a wait for the wheel to have taken it.
    void key(const std::string& name, const std::function<bool()>& taken) {
        xdotool("key " + name);
        ASSERT_TRUE(runUntil(taken)) << name;
    }
    // The screen point at the middle of card `index`, once the wheel stands still.
    QPoint cardCentre(int index) {
        EXPECT_TRUE(runUntil([&] { return wheel.spring().isAtRest(); }));
        const WheelStage& stage = wheel.stage();
        const Rect f = stage.projection->frame(
            stage.projected(index, wheel.session()->front(), wheel.interaction().hovered()), wheel.spring().shown);
        const QPoint local(int((f.minX() + f.maxX()) / 2), int(wheel.view()->height() - (f.minY() + f.maxY()) / 2));
        return wheel.view()->mapToGlobal(local);
    }

    LiveDesk desk;
    HeldBack source;
    MemoryStore store;
    Settings settings{store};
    Wheel wheel{source, settings};
    test::LogFile logFile{[](std::optional<std::string> file) { Log::setFile(std::move(file)); }};
    std::vector<std::string> said;
    std::vector<double> delays;
    int delaysRun = 0;
    int beeps = 0;
};

TEST_F(Shown, OpensTurnsByTabAndArrowsAndEscapeLeavesAsItWas) {
    const std::uint64_t before = wheel.generation();
    open();
    EXPECT_EQ(wheel.generation(), before + 1);
    EXPECT_TRUE(logged("opened: 7 windows, accessibility=true pictures=true (stand-ins)")) << log();
    EXPECT_TRUE(logged("shown: key=")) << log();
    const std::uint32_t first = front();
    const int spun = wheel.session()->spun();
    key("Tab", [&] { return wheel.session()->spun() == spun + 1; });
    EXPECT_NE(front(), first);
    key("shift+Tab", [&] { return wheel.session()->spun() == spun; });
    EXPECT_EQ(front(), first);
    key("Right", [&] { return wheel.session()->spun() == spun + 1; });
    key("Left", [&] { return wheel.session()->spun() == spun; });
    key("Escape", [&] { return !wheel.isOpen(); });
    EXPECT_TRUE(logged("ended: left as it was")) << log();
    EXPECT_EQ(wheel.generation(), before + 2);
    EXPECT_EQ(store.object("mode")->asText() ? *store.object("mode")->asText() : "", "All");
    EXPECT_EQ(store.object("windowsMode")->asText() ? *store.object("windowsMode")->asText() : "", "All");
    EXPECT_EQ(wheel.panel(), nullptr);
}

TEST_F(Shown, ThePanelLosingTheKeyboardClosesTheWheel) {
    open();
    // Unmapped behind the wheel's back, the panel loses its grab: the keyboard went elsewhere.
    xdotool("windowunmap " + std::to_string(wheel.panel()->winId()));
    ASSERT_TRUE(runUntil([&] { return !wheel.isOpen(); }));
    EXPECT_TRUE(logged("ended: the keyboard went elsewhere")) << log();
}

TEST_F(Shown, APanelTheServerNeverGrantsTheKeyboardClosesAsTheKeyboardGoneElsewhere) {
    test::XClient holder;
    ASSERT_TRUE(holder.holdKeyboard()) << "another program holds the keyboard";
    wheel.open(std::nullopt);
    ASSERT_TRUE(wheel.isOpen());
    EXPECT_TRUE(logged("shown: key=false")) << log();
    ASSERT_TRUE(runUntil([&] { return !wheel.isOpen(); })) << "not left on the screen without keys";
    EXPECT_TRUE(logged("ended: the keyboard went elsewhere")) << log();
}

TEST_F(Shown, TypingFiltersDeleteUndoesAndEscapeTwiceCloses) {
    open();
    ASSERT_TRUE(runUntil([&] { return wheel.session()->shown().size() == 9u; })) << "the minimized ones join";
    key("t", [&] { return wheel.session()->typed() == "t"; });
    for (const Window& w : wheel.session()->shown()) EXPECT_NE(w.app.find_first_of("tT"), std::string::npos) << w.app;
    key("BackSpace", [&] { return wheel.session()->typed().empty(); });
    EXPECT_EQ(wheel.session()->shown().size(), 9u);
    xdotool("key BackSpace");
    ASSERT_TRUE(runUntil([&] { return beeps == 1; })) << "nothing left to delete";
    key("q", [&] { return beeps == 2; });
    EXPECT_EQ(wheel.session()->typed(), "") << "a letter that leaves nothing to show is refused";
    key("m", [&] { return wheel.session()->typed() == "m"; });
    key("Escape", [&] { return wheel.session()->typed().empty(); });
    EXPECT_TRUE(wheel.isOpen()) << "the first Escape clears what was typed";
    key("Escape", [&] { return !wheel.isOpen(); });
    EXPECT_TRUE(logged("ended: left as it was"));
}

TEST_F(Shown, ModesAndKindsSwitchByCommandDigits) {
    open();
    key("super+3", [&] { return wheel.session()->mode() == Mode::dock; });
    EXPECT_EQ(wheel.session()->shown().size(), 2u) << "the two minimized ones";
    key("super+2", [&] { return wheel.session()->mode() == Mode::desktop; });
    key("super+4", [&] { return beeps == 1; });
    EXPECT_EQ(wheel.session()->mode(), Mode::desktop) << "no boards: refused";
    key("super+1", [&] { return wheel.session()->mode() == Mode::all; });
    key("super+3", [&] { return wheel.session()->mode() == Mode::dock; });
    wheel.close("done");
    EXPECT_EQ(*store.object("mode")->asText(), "Dock") << "written at the close";
    EXPECT_EQ(*store.object("windowsMode")->asText(), "Dock");
}

TEST_F(Shown, ScrollingTurnsOncePerTwentyEightPointsAndANotchTurnsOnce) {
    open();
    const int spun = wheel.session()->spun();
    wheel.scrolled(-27);
    EXPECT_EQ(wheel.session()->spun(), spun) << "27 points do not turn";
    wheel.scrolled(-1);
    EXPECT_EQ(wheel.session()->spun(), spun + 1) << "the 28th does";
    const QPoint centre = wheel.view()->mapToGlobal(QPoint(wheel.view()->width() / 2, 40));
    xdotool("mousemove " + std::to_string(centre.x()) + " " + std::to_string(centre.y()) + " click 4");
    ASSERT_TRUE(runUntil([&] { return wheel.session()->spun() == spun + 2; })) << "one notch up turns forward once";
    test::runFor(0.2);
    EXPECT_EQ(wheel.session()->spun(), spun + 2);
}

TEST_F(Shown, AClickTurnsToACardADoubleClickSwitchesAndAClickBesideCloses) {
    open();
    const int target = (wheel.session()->front() + 1) % int(wheel.session()->shown().size());
    const std::uint32_t number = wheel.session()->shown()[std::size_t(target)].number;
    QPoint at = cardCentre(target);
    xdotool("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
    ASSERT_TRUE(runUntil([&] { return wheel.isOpen() && front() == number; })) << "a click turns to the card";
    at = cardCentre(wheel.session()->front());
    xdotool("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click --repeat 2 --delay 60 1");
    ASSERT_TRUE(runUntil([&] { return !wheel.isOpen(); }));
    EXPECT_TRUE(logged("ended: a window focused")) << log();
    ASSERT_TRUE(runUntil([&] { return !said.empty() && said.back() == "focus " + std::to_string(number); }))
        << "raised 0.04 s later";
    EXPECT_EQ(delays, std::vector<double>{0.04});
    EXPECT_TRUE(store.object("mode") && store.object("windowsMode")) << "the modes are written at this close too";

    open();
    xdotool("mousemove 5 5 click 1");
    ASSERT_TRUE(runUntil([&] { return !wheel.isOpen(); })) << "a click beside everything";
    EXPECT_TRUE(logged("ended: left as it was"));
}

TEST_F(Shown, ActingOnTheFrontCardAndRefusingMinimizeInTheDock) {
    open();
    const std::uint32_t first = front();
    key("super+m", [&] { return !said.empty(); });
    EXPECT_EQ(said.back(), "minimize " + std::to_string(first));
    EXPECT_TRUE(logged("key: ⌘m is Minimize, for ")) << log();
    EXPECT_TRUE(logged("Minimize: ")) << log();
    EXPECT_TRUE(logged(std::to_string(first) + ": its app did it")) << log();
    EXPECT_TRUE(wheel.isOpen()) << "the wheel stays";
    ASSERT_TRUE(runUntil([&] { return front() == first; }));
    EXPECT_EQ(wheel.session()->frontWindow()->state, WindowState::inDock());
    // On a card in the Dock the key map reads Super-M as its restore; the minimize pill is refused.
    wheel.act(Action::minimize);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(logged("Minimize does not apply to " + wheel.session()->frontWindow()->app + "'s window (inDock); refused"))
        << log();
    EXPECT_EQ(said.size(), 1u) << "nothing asked of the source";
    key("super+r", [&] { return said.size() == 2; });
    EXPECT_EQ(said.back(), "restore " + std::to_string(first));
    key("super+w", [&] { return said.size() == 3; });
    EXPECT_EQ(said.back(), "close " + std::to_string(first));
    for (const Window& w : wheel.session()->everything()) EXPECT_NE(w.number, first);
    const std::uint32_t rolled = front();
    wheel.act(Action::shade);
    EXPECT_EQ(said.back(), "shade " + std::to_string(rolled));
    EXPECT_TRUE(logged(std::to_string(rolled) + ": shaded")) << log();
    EXPECT_EQ(wheel.session()->frontWindow()->state, WindowState::shaded());
    const std::size_t asked = source.picturesAsked.size();
    wheel.act(Action::unshade);
    EXPECT_EQ(said.back(), "unshade " + std::to_string(rolled));
    EXPECT_EQ(wheel.session()->frontWindow()->state, WindowState::onScreen());
    EXPECT_TRUE(runUntil([&] {
        return std::find(source.picturesAsked.begin() + long(asked), source.picturesAsked.end(), rolled) !=
               source.picturesAsked.end();
    })) << "rolled down: pictured anew";
    key("super+k", [&] { return beeps == 2; });
    EXPECT_TRUE(logged("key: ⌘k is not one of the wheel's; refused"));
    key("Return", [&] { return !wheel.isOpen(); });
    EXPECT_TRUE(logged("ended: a window focused"));
}

TEST_F(Shown, KeysAlreadyLetGoWhenTheWheelShowsSwitchAtOnce) {
    std::vector<std::string> events;
    wheel.onEvent = [&](const std::string& e) { events.push_back(e); };
    wheel.keysNow = [] { return std::uint64_t(0); };
    wheel.open(EventFlags::option);
    // Once the keys pressed before the reading were handled, which takes a turn of the loop.
    EXPECT_TRUE(runUntil([&] { return !wheel.isOpen(); })) << "a quick press and release";
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "focused"}));
    ASSERT_TRUE(runUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said.back().rfind("focus ", 0), 0u);
}

TEST_F(Shown, LettingGoOfTheHeldKeysSwitchesUnlessTheUserStayed) {
    xdotool("keydown alt");
    open(EventFlags::option);
    const std::uint32_t first = front();
    xdotool("keyup alt");
    ASSERT_TRUE(runUntil([&] { return !wheel.isOpen(); }));
    EXPECT_TRUE(logged("the shortcut's keys let go: the window in front is focused")) << log();
    ASSERT_TRUE(runUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said.back(), "focus " + std::to_string(first));

    xdotool("keydown alt");
    open(EventFlags::option);
    key("t", [&] { return wheel.session()->typed() == "t"; });
    xdotool("keyup alt");
    test::runFor(0.3);
    EXPECT_TRUE(wheel.isOpen()) << "typing keeps the wheel open";
}

TEST_F(Shown, ADragHeldOverACardForAHoldSwitchesToItsWindow) {
    open();
    const int card = wheel.session()->front();
    const QPoint at = wheel.view()->mapFromGlobal(cardCentre(card));
    const Point p = wheel.view()->wheelPoint(at);
    EXPECT_TRUE(wheel.dragOver(p));
    EXPECT_TRUE(wheel.dragOver(Point{p.x + 8, p.y})) << "past the dead zone: the hold starts";
    EXPECT_TRUE(wheel.dragOver(Point{p.x + 10, p.y})) << "within 12 points the hold goes on";
    EXPECT_EQ(delays, std::vector<double>{0.9});
    ASSERT_TRUE(runUntil([&] { return !wheel.isOpen(); }));
    EXPECT_TRUE(logged("files held over ")) << log();
    EXPECT_TRUE(logged("'s card: its window is switched to, the files still in hand"));
}

TEST_F(Shown, FilesDroppedOnACardGoToItsAppAndSwitchToItsWindow) {
    open();
    const int card = wheel.session()->front();
    const Window window = wheel.session()->shown()[std::size_t(card)];
    const Point p = wheel.view()->wheelPoint(wheel.view()->mapFromGlobal(cardCentre(card)));
    EXPECT_FALSE(wheel.drop({}, p)) << "no files";
    EXPECT_FALSE(wheel.drop({"/tmp/a.txt"}, Point{2, 2})) << "beside every card";
    EXPECT_TRUE(wheel.isOpen());
    EXPECT_TRUE(wheel.drop({"/tmp/a.txt", "/tmp/b.txt"}, p));
    EXPECT_FALSE(wheel.isOpen());
    ASSERT_GE(said.size(), 1u);
    EXPECT_EQ(said.front(), "open 2 files with " + window.app);
}

// Counts what the source was asked for when the view's first paint began.
struct FirstPaint : QObject {
    const HeldBack& source;
    std::optional<std::size_t> askedThen;
    explicit FirstPaint(const HeldBack& s) : source(s) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !askedThen) askedThen = source.picturesAsked.size();
        return false;
    }
};

TEST_F(Shown, TheFirstFrameShowsTheIconsAndThePicturesComeAfterIt) {
    wheel.open(std::nullopt);
    ASSERT_TRUE(wheel.view());
    FirstPaint first(source);
    wheel.view()->installEventFilter(&first);
    ASSERT_TRUE(runUntil([&] { return first.askedThen.has_value(); })) << "the first frame";
    EXPECT_EQ(*first.askedThen, 0u) << "no capture before the first frame";
    ASSERT_TRUE(runUntil([&] { return wheel.pictures().count() == 9u; })) << "the previews after it";
    wheel.view()->removeEventFilter(&first);
}

TEST_F(Shown, APanelLetGoByTheWindowManagerShowsAgainAsANewShowing) {
    open();
    const WheelPanel* first = wheel.panel();
    wheel.close("left as it was");
    ASSERT_TRUE(runUntil([&] { return first->canShowAgain(); })) << "the window manager's answer";

    const std::size_t askedBefore = source.picturesAsked.size();
    wheel.open(std::nullopt);
    ASSERT_EQ(wheel.panel(), first) << "the same panel taken up again";
    FirstPaint painted(source);
    wheel.view()->installEventFilter(&painted);
    ASSERT_TRUE(runUntil([&] { return wheel.panel()->holdsKeyboard(); })) << "mapped again, the keyboard grab";
    ASSERT_TRUE(runUntil([&] { return painted.askedThen.has_value(); })) << "its first frame";
    EXPECT_EQ(*painted.askedThen, askedBefore) << "no capture before the new showing's first frame";
    ASSERT_TRUE(runUntil([&] { return wheel.pictures().count() == 9u; })) << "the previews after it";
    wheel.view()->removeEventFilter(&painted);
}

TEST_F(Shown, AStalePictureAfterACloseIsIgnored) {
    source.holdPictures = true;
    open();
    ASSERT_TRUE(runUntil([&] { return !source.heldAnswers.empty(); }));
    wheel.close("left as it was");
    open();
    const std::size_t kept = wheel.pictures().count();
    const auto stale = std::move(source.heldAnswers.front());
    source.heldAnswers.clear();
    stale();
    EXPECT_EQ(wheel.pictures().count(), kept) << "the answer of the older generation is dropped";
}

TEST_F(Shown, AMinimizeFollowedByACloseWithinTheDelayAsksForNoPreview) {
    open();
    const std::uint32_t first = front();
    key("super+m", [&] { return !said.empty(); });
    wheel.close("left as it was");
    const std::size_t asked = source.picturesAsked.size();
    ASSERT_TRUE(runUntil([&] { return delaysRun == 1; }));
    EXPECT_EQ(source.picturesAsked.size(), asked) << "no preview of " << first;

    open();
    ASSERT_TRUE(runUntil([&] { return wheel.pictures().count() == 9u; })) << "the opening's previews taken";
    const std::uint32_t second = front();
    key("super+m", [&] { return said.size() == 2; });
    const std::size_t before = source.picturesAsked.size();
    ASSERT_TRUE(runUntil([&] { return source.picturesAsked.size() == before + 1; }))
        << "left open, the minimized window is pictured again";
    EXPECT_EQ(delaysRun, 2);
    EXPECT_EQ(source.picturesAsked.back(), second);
}

TEST_F(Shown, AskingStopsAtACardlessWindowAndLeavesTheRestToBeAskedAgain) {
    source.canPictureNow = false;
    open();
    source.canPictureNow = true;
    // Cards are rebuilt between the asking and the capture: a new card is missing for the last
    // window nearest first. Asking while the stage holds one card fewer than the shown windows.
    WheelStage& stage = const_cast<WheelStage&>(wheel.stage());
    const std::vector<Window> near = wheel.session()->nearestFirst();
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < wheel.session()->shown().size(); ++i)
        if (wheel.session()->shown()[i].number == near[2].number) dropped = i;
    auto taken = std::move(stage.cards[dropped]);
    stage.cards.erase(stage.cards.begin() + long(dropped));
    wheel.askPictures(std::nullopt);
    ASSERT_TRUE(runUntil([&] { return wheel.pictures().count() == 2u; }));
    test::runFor(0.1);
    EXPECT_EQ(source.picturesAsked.size(), 2u) << "the two nearest, then the request stops";
    stage.cards.insert(stage.cards.begin() + long(dropped), std::move(taken));
    source.picturesAsked.clear();
    wheel.askPictures(std::nullopt);
    ASSERT_TRUE(runUntil([&] { return wheel.pictures().count() == near.size(); }))
        << "the windows not taken are wanted again in the same showing";
    EXPECT_EQ(source.picturesAsked.size(), near.size() - 2);
}

struct Empty : Shown {
    Empty() : Shown(0) {}
};

TEST_F(Empty, NothingOnTheScreenOrInTheDockBeepsAndOpensNothing) {
    const std::uint64_t before = wheel.generation();
    wheel.open(std::nullopt);
    wheel.open(std::nullopt);
    EXPECT_TRUE(logged("no window on the screen: looking for those in the Dock before opening")) << log();
    ASSERT_TRUE(runUntil([&] { return beeps == 1; }));
    EXPECT_TRUE(logged("nothing to show: no window, on the screen or in the Dock")) << log();
    EXPECT_FALSE(wheel.isOpen());
    EXPECT_EQ(wheel.generation(), before);
    test::runFor(0.1);
    EXPECT_EQ(beeps, 1) << "a second press while looking asks nothing more";
}

struct Crowded : Shown {
    Crowded() : Shown(32) {}
};

TEST_F(Crowded, TheCapDropsTheFarthestPictures) {
    // Each picture is well over a tenth of the cap: not all thirty fit.
    wheel.screenToShowOn = [] { return Wheel::Screen{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024), 1}; };
    open();
    ASSERT_TRUE(runUntil([&] { return source.picturesAsked.size() >= 30u; }));
    const std::vector<Window> near = wheel.session()->nearestFirst();
    EXPECT_NE(wheel.pictures().picture(near.front().number), nullptr) << "the nearest is kept";
    const QImage big(4800, 4800, QImage::Format_ARGB32_Premultiplied);
    wheel.keep(big, near[1].number);
    EXPECT_NE(wheel.pictures().picture(near[1].number), nullptr);
    EXPECT_EQ(wheel.pictures().picture(near.back().number), nullptr) << "the farthest went for room";
}

}  // namespace
}  // namespace ulv::orrelan
