// A bystander tells every quit signal that reached it, and that it ended, so that a test sees what its
// plans did to a copy it did not start; one left alone says nothing.
#include "TestSupport/Bystander.h"

#include "Platform/Processes/Processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace ulv {
namespace {

struct Befalls {
    const char* name;
    std::vector<int> signals;
    bool killed;
    const char* told;  // what it says befell it, after its name
    friend void PrintTo(const Befalls& b, std::ostream* os) { *os << b.name; }
};

class BystanderTells : public testing::TestWithParam<Befalls> {};

TEST_P(BystanderTells, EverySignalThatReachedItAndWhetherItEnded) {
    const Befalls& c = GetParam();
    test::Bystander bystander(ULV_BYSTANDER_PROBE, "com.quembly.orrelan.dev", "Quistel", "Orrelan");
    ASSERT_GT(bystander.pid(), 0);
    EXPECT_EQ(Processes::sandboxOf(bystander.pid()), std::nullopt) << "it runs outside every test sandbox";
    for (int signo : c.signals) {
        ASSERT_EQ(::kill(bystander.pid(), signo), 0);
    }
    if (c.killed) {
        ASSERT_EQ(::kill(bystander.pid(), SIGKILL), 0);
    }
    const std::string expected = *c.told ? std::string("the bystander com.quembly.orrelan.dev started outside the test: ") + c.told : "";
    // The signals are heard, and a killed process is reaped, a moment after they are sent: asked again
    // every 10 ms for up to two seconds (a read of an ended process's output returns at once).
    std::string told;
    for (int i = 0; i < 200 && (told = bystander.disturbed()) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(told, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BystanderTells,
    testing::Values(Befalls{"leftAlone", {}, false, ""}, Befalls{"sentSIGTERM", {SIGTERM}, false, "signal 15"},
                    Befalls{"sentSIGHUP", {SIGHUP}, false, "signal 01"},
                    Befalls{"killed", {}, true, "it ended"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
