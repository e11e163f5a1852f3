// The process the workspace reports, and the in-memory clock every timing test relies on.
#include "MarrowickKit/Seams/MemorySeams.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

TEST(AppProcess, TheBundleIsTheLocationsLastPartOrEmptyWithoutOne) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases{
        {std::nullopt, ""},
        {"/Applications/Ulvastra Apps/Dulmere.app", "Dulmere.app"},
        {"/Applications/Ulvastra Apps/Dulmere.app/", "Dulmere.app"},
    };
    for (const auto& [location, bundle] : cases)
        EXPECT_EQ((AppProcess{1, "com.quembly.fennic", location}.bundle()), bundle) << location.value_or("none");
}

TEST(MemoryClock, ActionsRunInTheOrderOfTheirTimesAtThoseTimesAndNeverInsideTheCall) {
    MemoryClock clock;
    const Date start = clock.now();
    std::vector<std::pair<std::string, double>> ran;
    const auto note = [&](std::string name) { ran.emplace_back(name, clock.now().since(start)); };
    clock.after(2, [&] {
        note("two");
        clock.after(0, [&] { note("two and nothing"); });
    });
    clock.after(1, [&] { note("one"); });
    clock.after(0, [&] { note("nothing"); });
    EXPECT_TRUE(ran.empty());
    clock.advance(3);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, double>>{
                       {"nothing", 0}, {"one", 1}, {"two", 2}, {"two and nothing", 2}}));
    EXPECT_EQ(clock.now().since(start), 3);
}

}  // namespace
}  // namespace ulv::marrowick
