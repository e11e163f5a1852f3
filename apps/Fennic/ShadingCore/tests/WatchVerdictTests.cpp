// Verdicts on readings of rolled-up windows, parked or in the Dock, at their boundaries.
#include "ShadingCore/Watch/ShadedWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace ulv {
namespace {

using namespace ShadedWindows;

// Out of sight means lying right of x = 1000 here; the frames asked about are kept.
struct Sight {
    std::vector<Rect> asked;
    IsHidden test() {
        return [this](const Rect& frame) {
            asked.push_back(frame);
            return frame.minX() >= 1000;
        };
    }
};

TEST(ShadedWindows, ProbeTellsUnreachableFromGone) {
    struct Case { std::optional<Point> read; bool invalid; bool running; Probe probe; };
    const Case cases[] = {
        {Point{3, 4}, true, false, Probe::at({3, 4})},
        {std::nullopt, false, true, Probe::unreachable()},
        {std::nullopt, false, false, Probe::gone()},
        {std::nullopt, true, true, Probe::gone()},
        {std::nullopt, true, false, Probe::gone()},
    };
    for (const auto& c : cases) EXPECT_EQ(probe(c.read, c.invalid, c.running), c.probe);
}

struct JudgeCase {
    const char* name;
    Reading reading;
    std::int64_t reparkAttempts = 0;
    bool wasUnreachable = false;
    bool ignoringMoves = false;
    Verdict verdict;
};

TEST(ShadedWindows, JudgesAParkedWindow) {
    const Point parked{1500, 800};
    const Size size{640, 480};
    const auto at = [](double x, double y) { return Probe::at({x, y}); };
    const JudgeCase cases[] = {
        {"at its spot, same title", {at(1500, 800), false, size, "Inbox"}, 0, false, false, Verdict::stays(std::nullopt)},
        {"2 points right", {at(1502, 800), false, size, "Inbox"}, 0, false, false, Verdict::stays(std::nullopt)},
        {"2 points up and left", {at(1498, 798), false, size, "Inbox"}, 0, false, false, Verdict::stays(std::nullopt)},
        {"2.5 right, hidden, never pushed", {at(1502.5, 800), false, size, "Inbox"}, 0, false, false,
         Verdict::keepParked(true, {1502.5, 800})},
        {"2.5 down, hidden, pushed twice", {at(1500, 802.5), false, size, "Inbox"}, 2, false, false,
         Verdict::keepParked(true, {1500, 802.5})},
        {"2.5 right, hidden, pushed three times", {at(1502.5, 800), false, size, "Inbox"}, 3, false, false,
         Verdict::keepParked(false, {1502.5, 800})},
        {"moved into view", {at(400, 300), false, size, "Inbox"}, 0, false, false, Verdict::cameBack({400, 300})},
        {"moved into view while moves are ignored", {at(400, 300), false, size, "Inbox"}, 0, false, true,
         Verdict::stays(std::nullopt)},
        {"gone, though minimized", {Probe::gone(), true, size, "Inbox"}, 0, false, false, Verdict::gone()},
        {"unreachable the first time, though minimized", {Probe::unreachable(), true, size, "Inbox"}, 0, false, false,
         Verdict::unreachable(true)},
        {"unreachable again", {Probe::unreachable(), false, size, "Inbox"}, 0, true, false, Verdict::unreachable(false)},
        {"minimized and moved", {at(400, 300), true, size, "Inbox"}, 0, false, false, Verdict::putBackMinimized()},
        {"title changed", {at(1500, 800), false, size, "Sent"}, 0, false, false, Verdict::stays("Sent \u2014 Mail")},
        {"title changed while moves are ignored", {at(400, 300), false, size, "Sent"}, 0, false, true,
         Verdict::stays("Sent \u2014 Mail")},
        {"no title read", {at(1500, 800), false, size, std::nullopt}, 0, false, false, Verdict::stays("Mail")},
        {"an empty title", {at(1500, 800), false, size, ""}, 0, false, false, Verdict::stays("Mail")},
    };
    for (const auto& c : cases) {
        Sight sight;
        const Shaded shaded{parked, size, c.reparkAttempts, "Inbox \u2014 Mail", "Mail"};
        EXPECT_EQ(judge(c.reading, shaded, c.wasUnreachable, c.ignoringMoves, sight.test()), c.verdict) << c.name;
    }
}

TEST(ShadedWindows, JudgeAsksSightWithTheSizeReadOrElseTheRecordedOne) {
    const Shaded shaded{{1500, 800}, {640, 480}, 0, "Mail", "Mail"};
    Sight read;
    judge({Probe::at({1600, 800}), false, Size{300, 200}, "x"}, shaded, false, false, read.test());
    EXPECT_EQ(read.asked, (std::vector<Rect>{Rect(1600, 800, 300, 200)}));
    Sight recorded;
    judge({Probe::at({1600, 800}), false, std::nullopt, "x"}, shaded, false, false, recorded.test());
    EXPECT_EQ(recorded.asked, (std::vector<Rect>{Rect(1600, 800, 640, 480)}));
    Sight unmoved;
    judge({Probe::at({1500, 800}), false, std::nullopt, "x"}, shaded, false, false, unmoved.test());
    EXPECT_TRUE(unmoved.asked.empty()) << "a window that did not move is not looked at";
}

TEST(ShadedWindows, JudgesAWindowInTheDock) {
    struct Case { const char* name; Reading reading; bool unshading; DockVerdict verdict; };
    const Size size{640, 480};
    const Case cases[] = {
        {"being rolled down, though gone", {Probe::gone(), false, size, "Inbox"}, true, DockVerdict::leave()},
        {"being rolled down, though out", {Probe::at({0, 0}), false, size, "Inbox"}, true, DockVerdict::leave()},
        {"reads as gone", {Probe::gone(), true, size, "Inbox"}, false, DockVerdict::readsAsGone()},
        {"unreachable", {Probe::unreachable(), true, size, "Inbox"}, false, DockVerdict::unreachable()},
        {"out of the Dock", {Probe::at({0, 0}), false, size, "Inbox"}, false, DockVerdict::cameOut()},
        {"still in, same title", {Probe::at({0, 0}), true, size, "Inbox"}, false, DockVerdict::stays(std::nullopt)},
        {"still in, no title read", {Probe::at({0, 0}), true, size, std::nullopt}, false,
         DockVerdict::stays(std::nullopt)},
        {"still in, title changed", {Probe::at({0, 0}), true, size, "Sent"}, false, DockVerdict::stays("Sent \u2014 Mail")},
        {"still in, empty title", {Probe::at({0, 0}), true, size, ""}, false, DockVerdict::stays("Mail")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judgeInDock(c.reading, c.unshading, "Inbox \u2014 Mail", "Mail"), c.verdict) << c.name;
}

TEST(ShadedWindows, PutsBackAtTheStripOrNearTheMainDisplaysCorner) {
    Sight sight;
    const Rect main(10, 20, 1440, 900);
    EXPECT_EQ(visibleTarget({300, 200}, {640, 480}, main, sight.test()), (Point{300, 200}));
    EXPECT_EQ(visibleTarget({1200, 200}, {640, 480}, main, sight.test()), (Point{70, 80}));
    EXPECT_EQ(sight.asked, (std::vector<Rect>{Rect(300, 200, 640, 480), Rect(1200, 200, 640, 480)}));
}

TEST(ShadedWindows, PutBackWithinTwoPointsOrAnywhereInView) {
    struct Case { const char* name; Point at; bool putBack; };
    const Point target{1020, 500};  // out of sight, so only nearness counts there
    const Case cases[] = {
        {"at the target", {1020, 500}, true},
        {"2 points off both ways", {1022, 498}, true},
        {"3 points off, still hidden", {1023, 500}, false},
        {"3 points down, still hidden", {1020, 503}, false},
        {"30 points off, in view", {990, 500}, true},
    };
    for (const auto& c : cases) {
        Sight sight;
        EXPECT_EQ(isPutBack(c.at, target, {640, 480}, sight.test()), c.putBack) << c.name;
    }
}

TEST(ShadedWindows, GoneFromTheDockUnlessKnownListedAndRunning) {
    for (int bits = 0; bits < 8; ++bits)
        EXPECT_EQ(isGoneFromDock(bits & 1, bits & 2, bits & 4), bits != 7) << bits;
}

TEST(ShadedWindows, KeepsTheParkingPointReadBackOnlyWhileStillHidden) {
    Sight sight;
    EXPECT_EQ(parkedAfterDisplays(std::nullopt, {640, 480}, sight.test()), std::nullopt);
    EXPECT_EQ(parkedAfterDisplays(Point{1700, 900}, {640, 480}, sight.test()), (Point{1700, 900}));
    EXPECT_EQ(parkedAfterDisplays(Point{700, 900}, {640, 480}, sight.test()), std::nullopt);
}

}  // namespace
}  // namespace ulv
