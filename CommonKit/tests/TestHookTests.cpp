// When a build counts as a test build, when hooks are on, and which events are the test tools' own.
#include "CommonKit/Life/TestHook.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

struct SwitchCase {
    const char* name;
    bool releaseBuild;
    bool testFlavor;
    std::optional<std::string> variable;
    bool testBuild;
    bool on;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class TestHookSwitches : public testing::TestWithParam<SwitchCase> {};

TEST_P(TestHookSwitches, ReleaseBuildsStayInertWhateverTheEnvironment) {
    const SwitchCase& c = GetParam();
    EXPECT_EQ(TestHook::isTestBuildFor(c.releaseBuild, c.testFlavor), c.testBuild);
    EXPECT_EQ(TestHook::isOnFor(c.releaseBuild, c.variable), c.on);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TestHookSwitches,
    testing::Values(SwitchCase{"ReleaseTestFlavorWithVariable", true, true, "1", false, false},
                    SwitchCase{"ReleaseWithoutVariable", true, false, std::nullopt, false, false},
                    SwitchCase{"DevelopmentTestFlavorWithVariable", false, true, "1", true, true},
                    SwitchCase{"DevelopmentTestFlavorWithoutVariable", false, true, std::nullopt, true, false},
                    SwitchCase{"DevelopmentFlavorWithVariable", false, false, "yes", false, true},
                    SwitchCase{"EmptyVariableIsOff", false, true, "", true, false}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string{info.param.name}; });

TEST(TestHookVariable, IsTheCodeNameInCapitalsAndTheEnding) {
    const std::pair<const char*, const char*> table[] = {
        {"Fennic", "FENNIC_TEST_HOOK"}, {"Marrowick", "MARROWICK_TEST_HOOK"}, {"mIxEd9", "MIXED9_TEST_HOOK"}};
    for (const auto& [codeName, variable] : table) EXPECT_EQ(TestHook::variableFor(codeName), variable) << codeName;
}

TEST(TestHookEvents, OnlyTheMarkMarksAnEventAsTheTestToolsOwn) {
    const std::pair<std::int64_t, bool> table[] = {
        {TestHook::mark, false}, {0, true}, {TestHook::mark + 1, true}, {-TestHook::mark, true}};
    for (const auto& [userData, forThisCopy] : table) EXPECT_EQ(TestHook::isForThisCopy(userData), forThisCopy) << userData;
}

TEST(TestHookEntryPoints, NeverCallTheHandler) {
    bool called = false;
    TestHook::on("anything", [&](std::optional<std::string>) { called = true; });
    TestHook::takePicturesOnRequest();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace ulv
