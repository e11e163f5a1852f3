// Which programs a test build may act on.
#include "WindowSharedKit/Scope/TestScope.h"

#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

TEST(TestScope, aFolderAllowsWhatLiesInsideButNotASiblingThatBeginsAlike) {
    test::TemporaryFolder t{"scope"};
    std::filesystem::create_directories(t.path() + "/apps");
    TestScope::allow({t.path() + "/apps", ""});
    const std::string real = std::filesystem::canonical(t.path()).string();
    EXPECT_EQ(TestScope::folders(), (std::vector<std::string>{real + "/apps/"}));
    EXPECT_TRUE(TestScope::allowsProgram(real + "/apps/Tool.app/Contents/MacOS/Tool"));
    EXPECT_FALSE(TestScope::allowsProgram(real + "/apps2/Tool"));
    EXPECT_FALSE(TestScope::allowsProgram(real + "/apps"));
    EXPECT_FALSE(TestScope::allowsProgram(""));

    TestScope::allow({"/does/not/exist/"});
    EXPECT_EQ(TestScope::folders(), (std::vector<std::string>{"/does/not/exist/"})) << "kept as given";
    EXPECT_FALSE(TestScope::allowsProgram(real + "/apps/Tool")) << "the folders are replaced";
    TestScope::allow({});
}

TEST(TestScope, outsideTestBuildsEveryProgramMayBeActedOn) {
    TestScope::allow({});
    EXPECT_TRUE(TestScope::allows(1));
    EXPECT_TRUE(TestScope::allows(::getpid()));
}

}  // namespace
}  // namespace ulv
