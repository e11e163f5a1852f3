// A sandbox gives the process back the variables it had, set or not, and leaves no folder behind.
#include "TestSupport/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace ulv {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

struct Before {
    const char* name;
    std::optional<std::string> home;  // none: HOME unset before the sandbox
    friend void PrintTo(const Before& b, std::ostream* os) { *os << b.name; }
};

class SandboxEnter : public testing::TestWithParam<Before> {};

TEST_P(SandboxEnter, PointsTheVariablesInsideAndGivesTheOldOnesBack) {
    const auto saved = variable("HOME");
    const Before& c = GetParam();
    if (c.home) ::setenv("HOME", c.home->c_str(), 1);
    else ::unsetenv("HOME");
    ::unsetenv("XDG_RUNTIME_DIR");
    std::string root;
    {
        test::Sandbox sandbox("sandbox-test");
        root = sandbox.path();
        sandbox.enter();
        EXPECT_EQ(variable("HOME"), root + "/home");
        EXPECT_EQ(variable("XDG_RUNTIME_DIR"), root + "/run");
        struct stat info {};
        ASSERT_EQ(::stat((root + "/run").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
    }
    EXPECT_EQ(variable("HOME"), c.home);
    EXPECT_EQ(variable("XDG_RUNTIME_DIR"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(root));
    if (saved) ::setenv("HOME", saved->c_str(), 1);
    else ::unsetenv("HOME");
}

INSTANTIATE_TEST_SUITE_P(Table, SandboxEnter,
                         testing::Values(Before{"set", std::string("/home/someone")}, Before{"unset", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SandboxChild, GetsTheSandboxVariablesInPlaceOfTheCallersNotBesideThem) {
    test::Sandbox sandbox("sandbox-test");
    auto texts = sandbox.childEnvironment({{"TZ", "UTC"}});
    int homes = 0;
    for (const auto& text : texts)
        if (text.starts_with("HOME=")) {
            ++homes;
            EXPECT_EQ(text, "HOME=" + sandbox.path() + "/home");
        }
    EXPECT_EQ(homes, 1);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TZ=UTC"), texts.end());
}

}  // namespace
}  // namespace ulv
