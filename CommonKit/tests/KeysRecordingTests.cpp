// Starting and ending a recording: the order of its outside effects, and that a second start or
// an end without a start changes nothing.
#include "CommonKit/Desktop/KeysRecording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

struct Effects {
    std::vector<std::string> done;
    bool giveToken = true;

    KeysRecording::Outside outside() {
        KeysRecording::Outside o;
        o.standMacOSDown = [this]() -> std::shared_ptr<void> {
            done.push_back("stand down");
            return giveToken ? std::make_shared<int>(7) : nullptr;
        };
        o.restoreMacOS = [this](std::shared_ptr<void> token) {
            done.push_back("restore " + std::to_string(*static_cast<int*>(token.get())));
        };
        o.macOSShortcuts = [] { return std::vector<SuiteKeys::SystemShortcut>{}; };
        o.tellSuite = [this](std::string_view state) { done.push_back("suite " + std::string(state)); };
        o.tellOwnApp = [this](bool recording) { done.push_back(recording ? "own true" : "own false"); };
        o.beep = [this] { done.push_back("beep"); };
        return o;
    }
};

class KeysRecordingRun : public testing::Test {
protected:
    void SetUp() override {
        static bool observing = false;
        if (!observing) {
            KeysRecording::observeChanged([] { if (current) current->done.push_back("changed"); });
            observing = true;
        }
    }
    void TearDown() override {
        KeysRecording::end();
        current = nullptr;
    }
    static inline Effects* current = nullptr;
};

TEST_F(KeysRecordingRun, BeginAndEndCarryOutTheEffectsInOrder) {
    Effects effects;
    current = &effects;
    KeysRecording::begin(effects.outside());
    EXPECT_TRUE(KeysRecording::isRecording());
    KeysRecording::end();
    EXPECT_FALSE(KeysRecording::isRecording());
    EXPECT_EQ(effects.done, (std::vector<std::string>{"stand down", "suite start", "changed", "own true",
                                                      "restore 7", "suite stop", "changed", "own false"}));
}

TEST_F(KeysRecordingRun, SecondBeginAndLoneEndChangeNothing) {
    Effects effects;
    current = &effects;
    KeysRecording::end();
    KeysRecording::begin(effects.outside());
    Effects second;
    KeysRecording::begin(second.outside());
    KeysRecording::end();
    KeysRecording::end();
    EXPECT_TRUE(second.done.empty());
    EXPECT_EQ(effects.done, (std::vector<std::string>{"stand down", "suite start", "changed", "own true",
                                                      "restore 7", "suite stop", "changed", "own false"}));
}

TEST_F(KeysRecordingRun, NoTokenMeansNothingToRestore) {
    Effects effects;
    effects.giveToken = false;
    current = &effects;
    KeysRecording::begin(effects.outside());
    KeysRecording::end();
    EXPECT_EQ(effects.done, (std::vector<std::string>{"stand down", "suite start", "changed", "own true",
                                                      "suite stop", "changed", "own false"}));
}

}  // namespace
}  // namespace ulv
