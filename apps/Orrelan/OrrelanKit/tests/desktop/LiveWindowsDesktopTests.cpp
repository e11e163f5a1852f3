// The live source on a private desktop with real programs' windows: what an opening lists and in
// which order, the look in the Dock, pictures of covered and minimized windows, and minimizing,
// closing, focusing and quitting real windows.
#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Live/LiveWindows.h"
#include "Platform/Desktop/Displays.h"
#include "Platform/Desktop/WindowRequests.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();

using ulv::test::runUntil;

struct OnTheDesktop : ::testing::Test {
    LiveDesk desk;
    LiveWindows source{desk};

    // The window of that process and title, once an opening lists it.
    std::optional<Window> windowOf(pid_t pid, const std::string& title) {
        std::optional<Window> found;
        runUntil([&] {
            for (const auto& w : source.listWindows())
                if (w.pid == pid && w.title == title) found = w;
            return found.has_value();
        });
        return found;
    }
    std::optional<Window> listed(std::uint32_t number) {
        for (const auto& w : source.listWindows())
            if (w.number == number) return w;
        return std::nullopt;
    }
    std::vector<std::uint32_t> order(const std::vector<std::uint32_t>& among) {
        std::vector<std::uint32_t> out;
        for (const auto& w : source.listWindows())
            if (std::find(among.begin(), among.end(), w.number) != among.end()) out.push_back(w.number);
        return out;
    }
    // The most common colour of a picture, as red, green and blue.
    static std::array<int, 3> commonest(const QImage& image) {
        std::map<std::array<int, 3>, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                ++counts[{c.red(), c.green(), c.blue()}];
            }
        return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    }
    std::optional<QImage> pictureOf(const Window& w) {
        std::optional<QImage> got;
        bool answered = false;
        source.picture(w, 96, 54, [&](std::optional<QImage> p) {
            got = std::move(p);
            answered = true;
        });
        EXPECT_TRUE(runUntil([&] { return answered; }));
        return got;
    }
};

TEST_F(OnTheDesktop, ListsWindowsFrontToBackInTheOrderOfUseAndFindsTheMinimizedOnes) {
    test::Xterm first("first", "60x15+40+40"), second("second", "60x15+300+200"), hidden("hidden", "60x15+500+300");
    ASSERT_TRUE(first.opened() && second.opened() && hidden.opened());
    ASSERT_TRUE(WindowRequests::setMinimized(hidden.number(), true, X11::Deadline::after(5)));
    ASSERT_TRUE(test::XTools::activate(first.number()));
    ASSERT_TRUE(runUntil([&] { return order({first.number(), second.number()}).front() == first.number(); }));
    EXPECT_EQ(source.inUse(), first.number());
    auto shown = listed(first.number());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->state, WindowState::onScreen());
    EXPECT_EQ(shown->pid, first.pid());
    EXPECT_FALSE(listed(hidden.number())) << "the window list alone does not offer a minimized window";

    std::optional<std::vector<Window>> found;
    source.lookInDock([&](std::vector<Window> w) { found = std::move(w); });
    ASSERT_TRUE(runUntil([&] { return found.has_value(); }));
    auto minimized = std::find_if(found->begin(), found->end(), [&](const Window& w) { return w.number == hidden.number(); });
    ASSERT_NE(minimized, found->end());
    EXPECT_EQ(minimized->state, WindowState::inDock());
    EXPECT_EQ(order({first.number(), second.number(), hidden.number()}),
              (std::vector<std::uint32_t>{first.number(), second.number(), hidden.number()}));

    ASSERT_TRUE(test::XTools::activate(second.number()));
    ASSERT_TRUE(runUntil([&] { return order({first.number(), second.number()}).front() == second.number(); }))
        << "the app activated last leads";

    // Moved mostly off the screen, as far as the window manager lets it go: a window the display
    // still shows by more than a sliver stays on screen.
    const auto display = Displays::main();
    ASSERT_TRUE(display);
    ASSERT_TRUE(WindowRequests::moveResize(second.number(),
                                           ScreenPoint{display->bounds.x + display->bounds.width - 60, 200},
                                           std::nullopt, X11::Deadline::after(5)));
    ASSERT_TRUE(runUntil([&] {
        auto where = desk.windows({second.number()});
        return !where.empty() && where.front().bounds.maxX() > display->bounds.x + display->bounds.width;
    })) << "moved past the display's edge";
    auto aside = listed(second.number());
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->state, WindowState::onScreen());
}

TEST_F(OnTheDesktop, MinimizingAndRestoringGoRoundAndFocusMakesTheWindowActive) {
    test::Xterm one("one", "60x15+40+40"), two("two", "60x15+300+200");
    ASSERT_TRUE(one.opened() && two.opened());
    auto w = listed(one.number());
    ASSERT_TRUE(w);
    std::optional<bool> done;
    source.setMinimized(*w, true, [&](bool ok) { done = ok; });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_TRUE(source.knownInDock().contains(one.number()));
    ASSERT_TRUE(runUntil([&] {
        auto again = listed(one.number());
        return again && again->state == WindowState::inDock();
    })) << "known as minimized at the next opening";
    done.reset();
    source.setMinimized(*w, false, [&](bool ok) { done = ok; });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    ASSERT_TRUE(runUntil([&] {
        auto again = listed(one.number());
        return again && again->state == WindowState::onScreen();
    }));

    auto other = listed(two.number());
    ASSERT_TRUE(other);
    source.focus(*other, std::nullopt);
    ASSERT_TRUE(runUntil([&] { return test::XTools::activeWindow() == two.number(); }));
}

TEST_F(OnTheDesktop, APlainWindowClosesAtTheFirstLookAndOneThatAsksStaysThere) {
    test::Xterm plain("plain", "60x15+40+40", "xterm", {}, {"sleep", "600"});
    test::ChildProcess asking({ULV_ASKING_WINDOW, "asking", "blue"});
    ASSERT_TRUE(plain.opened());
    auto askingWindow = windowOf(asking.pid(), "asking");
    ASSERT_TRUE(askingWindow);
    auto plainWindow = listed(plain.number());
    ASSERT_TRUE(plainWindow);

    std::vector<std::pair<std::uint32_t, CloseOutcome>> outcomes;
    source.close(*plainWindow, [&](CloseOutcome o) { outcomes.emplace_back(plainWindow->number, o); });
    source.close(*askingWindow, [&](CloseOutcome o) { outcomes.emplace_back(askingWindow->number, o); });
    ASSERT_TRUE(runUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes[0], (std::pair{plainWindow->number, CloseOutcome::closed}));
    EXPECT_EQ(outcomes[1], (std::pair{askingWindow->number, CloseOutcome::stillThere}));
}

TEST_F(OnTheDesktop, QuittingAnAppClosesItAndOneThatAsksIsStillRunningAfterThePatience) {
    test::Xterm plain("plain", "60x15+40+40");
    test::ChildProcess asking({ULV_ASKING_WINDOW, "asking", "blue"});
    ASSERT_TRUE(plain.opened());
    auto askingWindow = windowOf(asking.pid(), "asking");
    ASSERT_TRUE(askingWindow);
    std::vector<std::optional<bool>> quits;
    source.quitApp(*listed(plain.number()), [&](std::optional<bool> q) { quits.push_back(q); });
    source.quitApp(*askingWindow, [&](std::optional<bool> q) { quits.push_back(q); });
    ASSERT_TRUE(runUntil([&] { return quits.size() == 2; }));
    EXPECT_EQ(quits[0], std::optional<bool>(true)) << "the xterm went";
    EXPECT_EQ(quits[1], std::nullopt) << "the asking app is taken to be asking";
    EXPECT_FALSE(asking.endsWithin(std::chrono::milliseconds(0)));
}

TEST_F(OnTheDesktop, ACoveredWindowIsPicturedWithItsOwnPixelsAndAMinimizedOneKeepsItsLastPicture) {
    for (bool compositor : {false, true}) {
        std::optional<test::ChildProcess> manager;
        if (compositor) manager.emplace(std::vector<std::string>{"xcompmgr"});
        test::ChildProcess covered({ULV_ASKING_WINDOW, "covered", "#ff0000"});
        auto red = windowOf(covered.pid(), "covered");
        ASSERT_TRUE(red);
        test::ChildProcess over({ULV_ASKING_WINDOW, "over", "#0000ff"});
        ASSERT_TRUE(runUntil([&] { return order({red->number}).size() == 1 && !test::XTools::visibleWindowsTitled("over").empty(); }));
        source.wheelClosed();
        source.listWindows();  // an opening: covered windows keep their pixels
        std::optional<QImage> picture;
        ASSERT_TRUE(runUntil([&] {
            picture = pictureOf(*red);
            return picture && commonest(*picture) == (std::array<int, 3>{255, 0, 0});
        })) << (compositor ? "with a compositor" : "without one");
        EXPECT_EQ(picture->size(), QSize(96, 54));
        std::optional<bool> done;
        source.setMinimized(*red, true, [&](bool ok) { done = ok; });
        ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
        Window minimized = *red;
        minimized.state = WindowState::inDock();
        auto kept = pictureOf(minimized);
        ASSERT_TRUE(kept);
        EXPECT_EQ(commonest(*kept), (std::array<int, 3>{255, 0, 0}));
        source.wheelClosed();
    }
}

}  // namespace
}  // namespace ulv::orrelan
