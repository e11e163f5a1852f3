// The two recording values: the combination a user finished holding, and who records keys now.
#include "CommonCore/Keys/HeldKeysRecording.h"
#include "CommonCore/Keys/KeysStandDown.h"

#include <gtest/gtest.h>

#include <vector>

namespace ulv {
namespace {

struct HeldCase {
    const char* name;
    std::vector<std::int64_t> updates;
    std::vector<std::optional<std::int64_t>> finished;
};

class HeldKeys : public testing::TestWithParam<HeldCase> {};

TEST_P(HeldKeys, EachReleaseGivesTheSetHeldJustBeforeIt) {
    HeldKeysRecording recording;
    std::vector<std::optional<std::int64_t>> got;
    for (auto held : GetParam().updates) got.push_back(recording.update(held));
    EXPECT_EQ(got, GetParam().finished);
}

using Finished = std::vector<std::optional<std::int64_t>>;
constexpr std::optional<std::int64_t> none;

INSTANTIATE_TEST_SUITE_P(Cases, HeldKeys,
                         testing::Values(HeldCase{"pressAndRelease", {1, 3, 3, 1, 0}, Finished{none, none, none, 3, 1}},
                                         HeldCase{"swapToShift", {3, 4}, Finished{none, 3}},
                                         HeldCase{"controlThenOption", {1, 3, 1}, Finished{none, none, 3}},
                                         HeldCase{"bitsAboveFourIgnored", {17, 16}, Finished{none, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeysStandDown, TracksTheOneRecorderUntilItStops) {
    KeysStandDown standDown;
    EXPECT_FALSE(standDown.isStandingDown());
    EXPECT_TRUE(standDown.started(100));
    EXPECT_FALSE(standDown.started(200));
    EXPECT_EQ(standDown.recorder, 200);
    EXPECT_FALSE(standDown.stopped(100));
    EXPECT_EQ(standDown.recorder, 200);
    EXPECT_TRUE(standDown.stopped(200));
    EXPECT_FALSE(standDown.isStandingDown());
}

TEST(KeysStandDown, GivingUpClearsAndSaysWhetherSomeoneRecorded) {
    KeysStandDown fresh;
    EXPECT_FALSE(fresh.gaveUp());
    KeysStandDown recording;
    recording.started(7);
    EXPECT_TRUE(recording.gaveUp());
    EXPECT_EQ(recording, KeysStandDown());
}

}  // namespace
}  // namespace ulv
