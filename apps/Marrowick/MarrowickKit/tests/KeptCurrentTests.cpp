// Keeping windows current over the in-memory clock: one armed look however many windows, hidden
// windows asking nothing, the last removal letting the timer run out, and the panels' looks.
#include "MarrowickKit/Seams/MemorySeams.h"
#include "MarrowickKit/Views/HubViews.h"
#include "MarrowickKit/Views/KeptCurrent.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QLayout>

#include <string>
#include <vector>

namespace ulv::marrowick {
namespace {

struct KeptCurrentTest : ::testing::Test {
    MemoryClock clock;
    std::vector<std::string> calls;
    int readings = 0;
    KeptCurrentLooks kept{{[this] { calls.push_back("ask"); },
                           [this](const std::function<void()>& block) {
                               ++readings;
                               calls.push_back("read(");
                               block();
                               calls.push_back(")");
                           }},
                          clock};
    // Registers as the managed apps do: stored, reports asked at once, a look armed.
    void add(const void* key, bool* seen, const std::string& name) {
        kept.windows.insert_or_assign(key, KeptCurrent::Window{[seen] { return *seen; },
                                                               [this, name] { calls.push_back(name); }});
        calls.push_back("ask");
        kept.scheduleLook();
    }
};

TEST_F(KeptCurrentTest, TwoWindowsArmOneLookAndEachLookRedrawsTheSeenOnesInsideOneReading) {
    bool seenA = true, seenB = false;
    const char a = 0, b = 0;
    add(&a, &seenA, "A");
    add(&b, &seenB, "B");
    EXPECT_EQ(clock.waiting(), 1u);
    calls.clear();
    clock.advance(KeptCurrentLooks::lookEvery);
    EXPECT_EQ(calls, (std::vector<std::string>{"read(", "ask", "A", ")"}));
    EXPECT_EQ(clock.waiting(), 1u) << "the next look follows";
    seenB = true;
    calls.clear();
    clock.advance(KeptCurrentLooks::lookEvery);
    EXPECT_EQ(readings, 2);
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_EQ(clock.waiting(), 1u);
}

TEST_F(KeptCurrentTest, HiddenWindowsKeepTheLooksComingButAskForNothing) {
    bool seen = false;
    const char a = 0;
    add(&a, &seen, "A");
    calls.clear();
    for (int look = 0; look < 3; ++look) {
        clock.advance(KeptCurrentLooks::lookEvery);
        EXPECT_EQ(clock.waiting(), 1u);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(readings, 0);
}

TEST_F(KeptCurrentTest, AfterTheLastWindowGoesTheArmedLookFiresOnceAndArmsNoOther) {
    bool seen = true;
    const char a = 0;
    add(&a, &seen, "A");
    kept.windows.erase(&a);
    calls.clear();
    clock.advance(KeptCurrentLooks::lookEvery);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(clock.waiting(), 0u);
    EXPECT_FALSE(kept.lookIsSet());
    add(&a, &seen, "A");
    EXPECT_EQ(clock.waiting(), 1u) << "registering again arms a look again";
}

TEST_F(KeptCurrentTest, RegisteringTheSameKeyAgainReplacesItsWindow) {
    bool seen = true;
    const char a = 0;
    add(&a, &seen, "first");
    add(&a, &seen, "second");
    calls.clear();
    clock.advance(KeptCurrentLooks::lookEvery);
    EXPECT_EQ(calls, (std::vector<std::string>{"read(", "ask", "second", ")"}));
}

TEST_F(KeptCurrentTest, ALookOutlivedByItsKeeperDoesNothing) {
    MemoryClock other;
    {
        KeptCurrentLooks gone{{[this] { calls.push_back("ask"); }, [](const std::function<void()>& b) { b(); }}, other};
        gone.windows[this] = {[] { return true; }, [] {}};
        gone.scheduleLook();
    }
    other.advance(KeptCurrentLooks::lookEvery);
    EXPECT_TRUE(calls.empty());
}

TEST(HubViewsTest, APanelWithoutColourIsBorderedAndRoundedMoreThanAColouredStrip) {
    test::ensureApplication();
    const Tinted plain(std::nullopt);
    EXPECT_EQ(plain.cornerRadius(), 10);
    EXPECT_EQ(plain.borderWidth(), 0.5);
    EXPECT_EQ(plain.background(), plain.palette().color(QPalette::Base));
    EXPECT_EQ(plain.border(), separatorColour(&plain));
    const Tinted strip(QColor(255, 149, 0));
    EXPECT_EQ(strip.cornerRadius(), 7);
    EXPECT_EQ(strip.borderWidth(), 0);
    EXPECT_EQ(strip.background().rgb(), QColor(255, 149, 0).rgb());
    EXPECT_NEAR(strip.background().alphaF(), 0.14, 0.01);
}

TEST(HubViewsTest, AHairlineIsOnePixelHighAndAsWideAsItIsGiven) {
    test::ensureApplication();
    QWidget box;
    auto* line = new Hairline;
    pin(line, &box);
    EXPECT_EQ(line->sizeHint(), QSize(0, 1));
    box.resize(300, 1);
    box.layout()->activate();
    EXPECT_EQ(line->width(), 300);
    EXPECT_EQ(line->height(), 1);
}

}  // namespace
}  // namespace ulv::marrowick
