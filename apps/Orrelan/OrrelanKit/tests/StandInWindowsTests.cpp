// The made-up windows of a test build: how they are laid out, what each act does to them and says.
#include "OrrelanKit/Source/StandInWindows.h"
#include "OrrelanKit/tests/FakeDesk.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

namespace ulv::orrelan {
namespace {

std::vector<std::uint32_t> numbers(const std::vector<Window>& windows) {
    std::vector<std::uint32_t> out;
    for (const auto& w : windows) out.push_back(w.number);
    return out;
}

struct Layout {
    int count;
    std::vector<std::uint32_t> listed;
    std::vector<std::uint32_t> inDock;
};

TEST(StandInWindows, LaysOutItsWindowsByCountWithTheLastTwoMinimizedFromThreeOn) {
    const std::vector<Layout> cases{
        {1, {1}, {}}, {2, {1, 2}, {}}, {3, {1}, {2, 3}}, {9, {1, 2, 3, 4, 5, 6, 7}, {8, 9}}};
    for (const auto& c : cases) {
        test::FakeDesk desk;
        StandInWindows source(c.count, desk);
        EXPECT_EQ(numbers(source.listWindows()), c.listed) << c.count;
        std::optional<std::vector<Window>> found;
        source.lookInDock([&](std::vector<Window> w) { found = std::move(w); });
        EXPECT_FALSE(found) << "the look answers later, from the main queue";
        desk.advance(0);
        ASSERT_TRUE(found);
        EXPECT_EQ(numbers(*found), c.inDock) << c.count;
    }
}

TEST(StandInWindows, NamesSizesAndTitlesRepeatEveryNineAndThreeWindows) {
    test::FakeDesk desk;
    StandInWindows source(12, desk);
    const auto& w = source.windows();
    EXPECT_EQ(w[0].app, "Mail");
    EXPECT_EQ(w[8].app, "Preview");
    EXPECT_EQ(w[9].app, "Mail");
    EXPECT_EQ(w[9].size, (Size{760, 480}));
    EXPECT_EQ(w[1].size, (Size{560, 480}));
    EXPECT_EQ(w[2].size, (Size{880, 480}));
    EXPECT_EQ(w[9].title, "Window 10");
    EXPECT_EQ(w[0].pid, 0);
    EXPECT_FALSE(w[0].boardID);
}

TEST(StandInWindows, EachActChangesTheListAndSaysOneLine) {
    test::FakeDesk desk;
    StandInWindows source(9, desk);
    std::vector<std::string> said;
    source.setSaid([&](const std::string& line) { said.push_back(line); });
    const auto window = [&](std::uint32_t n) {
        for (const auto& w : source.windows())
            if (w.number == n) return w;
        return Window();
    };
    int done = 0;
    auto yes = [&](bool ok) { done += ok ? 1 : 0; };

    source.setMinimized(window(1), true, yes);
    source.setMinimized(window(8), false, yes);
    EXPECT_EQ(numbers(source.listWindows()), (std::vector<std::uint32_t>{2, 3, 4, 5, 6, 7, 8}));
    source.shade(window(2), yes);
    EXPECT_EQ(numbers(source.listWindows()), (std::vector<std::uint32_t>{3, 4, 5, 6, 7, 8}));
    source.unshade(window(2), yes);
    source.focus(window(1), std::nullopt);
    EXPECT_EQ(numbers(source.listWindows()), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<CloseOutcome> closes;
    source.close(window(3), [&](CloseOutcome o) { closes.push_back(o); });
    source.close(Window(3, 0, "Notes", "Window 3", Size{880, 480}), [&](CloseOutcome o) { closes.push_back(o); });
    EXPECT_EQ(closes, (std::vector<CloseOutcome>{CloseOutcome::closed, CloseOutcome::closed}));
    std::optional<bool> quit;
    source.quitApp(window(4), [&](std::optional<bool> q) { quit = q; });
    EXPECT_EQ(quit, std::optional<bool>(true));
    EXPECT_TRUE(source.open({"/tmp/a"}, window(1)));
    EXPECT_TRUE(source.open({}, window(1)));
    EXPECT_TRUE(source.open({"/tmp/a", "/tmp/b"}, window(2)));
    EXPECT_EQ(done, 4);
    EXPECT_EQ(said, (std::vector<std::string>{"minimize 1", "restore 8", "shade 2", "unshade 2", "focus 1", "close 3",
                                              "close 3", "quit Maps", "open 1 file with Mail", "open 0 files with Mail",
                                              "open 2 files with Safari"}));
}

TEST(StandInWindows, QuittingAnAppRemovesEveryWindowOfItAndOnlyThose) {
    test::FakeDesk desk;
    StandInWindows source(18, desk);
    source.quitApp(source.windows()[2], [](std::optional<bool>) {});
    for (const auto& w : source.windows()) EXPECT_NE(w.app, "Notes");
    EXPECT_EQ(source.windows().size(), 16u);
}

TEST(StandInWindows, ItsPicturesAreTheHueOfTheirNumberAndNeverAskForTitles) {
    ulv::test::ensureApplication();
    test::FakeDesk desk;
    StandInWindows source(10, desk);
    for (std::uint32_t n : {1u, 10u}) {
        std::optional<QImage> picture;
        source.picture(source.windows()[n - 1], 299.9, 0.4, [&](std::optional<QImage> p) { picture = std::move(p); });
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), QSize(299, 1));
    }
    const QImage card = StandInWindows::card(10, 90, 100);
    const QColor below = card.pixelColor(2, 99);
    EXPECT_EQ(below.hue(), 0) << "window 10 is red like window 1";
    EXPECT_GT(card.pixelColor(2, 2).lightness(), 200) << "the bar at the top";
    bool answered = false;
    source.titles(source.windows(), [&](auto) { answered = true; });
    desk.advance(5);
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace ulv::orrelan
