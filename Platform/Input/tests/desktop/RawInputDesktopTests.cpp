// Raw input from the test extension (xdotool) on a private desktop: what is watched arrives, with the
// pointer and modifiers after it, and what is not watched never does.
#include "Platform/Input/Keyboard.h"
#include "Platform/Input/RawInput.h"

#include "TestSupportKit/EventLoop.h"

#include "TestSupport/Xdotool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace ulv::Input {
namespace {

struct Seen {
    std::vector<RawInput::Event> events;
    std::optional<RawInput::State> state;

    bool has(RawInput::Kind kind, std::uint32_t detail) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const RawInput::Event& e) { return e.kind == kind && e.detail == detail && e.time != 0; });
    }
    bool hasKind(RawInput::Kind kind) const {
        return std::any_of(events.begin(), events.end(), [&](const RawInput::Event& e) { return e.kind == kind; });
    }
    // A handler that keeps every batch's events and the state after the last.
    RawInput::Handler keeper() {
        return [this](const std::vector<RawInput::Event>& batch, const std::optional<RawInput::State>& after) {
            events.insert(events.end(), batch.begin(), batch.end());
            state = after;
        };
    }
};

TEST(RawInput, WatchedKindsArriveFromAnyWindowWithThePointerAfterThem) {
    Seen seen;
    RawInput input(seen.keeper());
    ASSERT_TRUE(input.isAvailable());
    input.watch({RawInput::Kind::keyPress, RawInput::Kind::motion});
    const auto a = Keyboard::shared()->keycode('a');
    ASSERT_TRUE(a);

    // An absolute move warps the pointer, which no device reports; a relative one comes as the mouse's.
    xdotool("mousemove 200 150 mousemove_relative 5 5 click 1 key a");
    ASSERT_TRUE(test::runUntil([&] { return seen.has(RawInput::Kind::keyPress, *a); }));
    EXPECT_TRUE(seen.hasKind(RawInput::Kind::motion));
    EXPECT_FALSE(seen.hasKind(RawInput::Kind::buttonPress)) << "not watched";
    EXPECT_FALSE(seen.hasKind(RawInput::Kind::keyRelease)) << "not watched";
    ASSERT_TRUE(seen.state);
    EXPECT_EQ(seen.state->x, 205);
    EXPECT_EQ(seen.state->y, 155);
}

TEST(RawInput, AMoveCarriesTheDevicesOwnDeltasAndAWheelTurnMovesNothing) {
    Seen seen;
    RawInput input(seen.keeper());
    input.watch({RawInput::Kind::motion, RawInput::Kind::buttonPress});
    xdotool("mousemove 300 300");
    test::runFor(0.2);
    seen.events.clear();
    xdotool("mousemove_relative 3 0 mousemove_relative -- -3 -2 click 4 click 5 click 1");
    ASSERT_TRUE(test::runUntil([&] { return seen.has(RawInput::Kind::buttonPress, 1); }));
    std::vector<std::pair<double, double>> moves;
    for (const auto& e : seen.events)
        if (e.kind == RawInput::Kind::motion) moves.emplace_back(e.dx, e.dy);
    EXPECT_EQ(moves, (std::vector<std::pair<double, double>>{{3, 0}, {-3, -2}})) << "the wheel's clicks are no moves";
    ASSERT_TRUE(seen.state);
    EXPECT_EQ(seen.state->x, 300) << "the deltas brought it back";
    EXPECT_EQ(seen.state->y, 298);
}

// A raw move's axes as the server sends them: a bit per axis set, the values of the set ones in order.
struct DeltasCase {
    const char* what;
    std::uint32_t mask;
    std::vector<double> values;
    std::set<int> scrollAxes;
    std::pair<double, double> deltas;
};

TEST(RawInput, DeltasAreTheXAndYAxesOfAMoveNeverItsScrollAxes) {
    const DeltasCase cases[] = {
        {"x and y", 0b11, {4, -2}, {}, {4, -2}},
        {"only y reported", 0b10, {7}, {}, {0, 7}},
        {"a smooth scroll on axes 2 and 3", 0b1100, {0, 15}, {2, 3}, {0, 0}},
        {"x beside a scroll axis", 0b101, {-1, 30}, {2}, {-1, 0}},
        {"a device whose first axis scrolls", 0b11, {12, 5}, {0}, {0, 5}},
        {"nothing reported", 0, {}, {}, {0, 0}},
    };
    for (const DeltasCase& c : cases)
        EXPECT_EQ(RawInput::deltas(&c.mask, 1, c.values.data(), int(c.values.size()), c.scrollAxes), c.deltas) << c.what;
}

TEST(RawInput, ButtonsAndModifiersAreToldWhileWatchedAndNothingOnceWatchingStops) {
    Seen seen;
    RawInput input(seen.keeper());
    input.watch({RawInput::Kind::buttonPress, RawInput::Kind::buttonRelease});
    xdotool("keydown ctrl mousedown 3");
    ASSERT_TRUE(test::runUntil([&] { return seen.has(RawInput::Kind::buttonPress, 3); }));
    ASSERT_TRUE(seen.state);
    EXPECT_TRUE(seen.state->mask & Mask::control);
    xdotool("mouseup 3 keyup ctrl");
    ASSERT_TRUE(test::runUntil([&] { return seen.has(RawInput::Kind::buttonRelease, 3); }));

    input.watch({});
    seen.events.clear();
    xdotool("click 1 mousemove 10 10");
    test::runFor(0.5);
    EXPECT_TRUE(seen.events.empty());
}

}  // namespace
}  // namespace ulv::Input
