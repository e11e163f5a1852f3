// The strips said to the other apps: the text and when it is posted, the log line for windows
// without a number, and the geometry kept for the click watcher.
#include "ShadingKit/Said/StripsSaid.h"

#include "CommonCore/Notices/ShadingNotice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

using Strip = StripsSaid::Strip;

struct Heard {
    std::vector<std::pair<std::string, std::string>> posts;
    std::vector<std::string> lines;

    StripsSaid make() {
        return StripsSaid([this](const std::string& name, const std::string& text) { posts.emplace_back(name, text); },
                          [this](const LogMessage& m) { lines.push_back(m.text()); });
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& [name, text] : posts) out.push_back(text);
        return out;
    }
};

Strip strip(std::int64_t number, std::optional<std::uint32_t> window, std::string app = "xterm",
            Rect frame = Rect(10, 20, 300, 24)) {
    return Strip{number, {Rect(4, 2, 20, 20), Rect(266, 2, 22, 20)}, frame, window, std::move(app)};
}

TEST(StripsSaid, theFirstUpdatePostsEvenWithoutStripsAndTheNextOnesOnlyChanges) {
    Heard heard;
    StripsSaid said = heard.make();
    said.update({});
    said.update({});
    said.update({strip(900, 41)});
    said.update({strip(900, 41, "xterm", Rect(50, 60, 300, 24))});  // moved: same pairs
    said.update({strip(900, 41), strip(902, 43)});
    said.update({strip(902, 43)});
    EXPECT_EQ(heard.texts(), (std::vector<std::string>{"v1;", "v1;41:900", "v1;41:900,43:902", "v1;43:902"}));
    ASSERT_FALSE(heard.posts.empty());
    EXPECT_EQ(heard.posts.front().first, StripsSaid::noticeName());
    EXPECT_TRUE(heard.posts.front().first == ShadingNotice::name() || heard.posts.front().first == ShadingNotice::testName());
    EXPECT_EQ(said.announced(), "v1;43:902");
}

TEST(StripsSaid, takingRequestsSaysAsksAndTurningOffDropsIt) {
    Heard heard;
    StripsSaid said = heard.make();
    bool on = true;
    said.takesRequests = [&] { return on; };
    said.update({});
    said.update({strip(900, 41)});
    on = false;
    said.say({strip(900, 41)}, false);
    said.say({strip(900, 41)}, false);
    EXPECT_EQ(heard.texts(), (std::vector<std::string>{"v1;asks;", "v1;asks;41:900", "v1;41:900"}));
}

TEST(StripsSaid, anAskPostsAgainThoughNothingChanged) {
    Heard heard;
    StripsSaid said = heard.make();
    said.update({strip(900, 41)});
    said.say({strip(900, 41)}, true);
    said.say({strip(900, 41)}, true);
    EXPECT_EQ(heard.texts(), (std::vector<std::string>{"v1;41:900", "v1;41:900", "v1;41:900"}));
}

TEST(StripsSaid, aStripWithoutItsWindowsNumberIsLeftOutAndNamedOncePerPost) {
    struct Case {
        const char* what;
        std::vector<Strip> strips;
        std::string text;
        std::string line;
    };
    const std::string ending = ") could not be said to the other apps: the window's number could not be read";
    const Case cases[] = {
        {"one", {strip(900, 41), strip(901, std::nullopt, "Calc")}, "v1;41:900", "1 shaded window (Calc" + ending},
        {"two, in the order they were shaded",
         {strip(901, std::nullopt, "Calc"), strip(900, 41), strip(903, std::nullopt, "Mail")},
         "v1;41:900",
         "2 shaded windows (Calc, Mail" + ending},
    };
    for (const Case& c : cases) {
        Heard heard;
        StripsSaid said = heard.make();
        said.update(c.strips);
        said.update(c.strips);
        EXPECT_EQ(heard.texts(), (std::vector<std::string>{c.text})) << c.what;
        EXPECT_EQ(heard.lines, (std::vector<std::string>{c.line})) << c.what << ": logged only when posted";
    }
}

TEST(StripsSaid, keepsTheFramesAndButtonsOfTheLastUpdateForOtherThreads) {
    Heard heard;
    StripsSaid said = heard.make();
    EXPECT_FALSE(said.controls(900));
    said.update({strip(900, 41, "xterm", Rect(10, 20, 300, 24)), strip(902, 43, "xterm", Rect(0, 0, 160, 24))});
    EXPECT_EQ(said.frames(), (std::vector<Rect>{Rect(10, 20, 300, 24), Rect(0, 0, 160, 24)}));
    ASSERT_TRUE(said.controls(902));
    EXPECT_EQ(said.controls(902)->size(), 2u);
    EXPECT_FALSE(said.controls(41)) << "a window's own number is no strip's";

    // A number met twice keeps its first strip's buttons.
    Strip twice = strip(900, 44);
    twice.controls = {};
    said.update({strip(900, 41), twice});
    EXPECT_EQ(said.controls(900)->size(), 2u);

    said.update({});
    EXPECT_FALSE(said.controls(900));
    EXPECT_TRUE(said.frames().empty());

    EXPECT_EQ(said.place(), ClickPlace::titleBar);
    said.setPlace(ClickPlace::anywhere);
    EXPECT_EQ(said.place(), ClickPlace::anywhere);
}

}  // namespace
}  // namespace ulv
