// A sandbox gives the process back the variables it had, set or not, and leaves no folder behind.
#include "TestSupport/Sandbox.h"

#include "Platform/Processes/Processes.h"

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

// Where the sandbox's children say they were started: in this sandbox, unless the test already runs in
// one (its private desktop), whose name they keep.
struct Outer {
    const char* name;
    std::optional<std::string> sandbox;  // the sandbox this process runs in; none outside one
    friend void PrintTo(const Outer& o, std::ostream* os) { *os << o.name; }
};

class SandboxMark : public testing::TestWithParam<Outer> {};

TEST_P(SandboxMark, NamesItselfAsItsChildrensSandboxUnlessTheTestRunsInOneAlready) {
    const auto saved = variable(Processes::sandboxVariable);
    const Outer& c = GetParam();
    if (c.sandbox) ::setenv(Processes::sandboxVariable, c.sandbox->c_str(), 1);
    else ::unsetenv(Processes::sandboxVariable);
    {
        test::Sandbox sandbox("sandbox-test");
        const auto texts = sandbox.childEnvironment();
        const std::string expected = std::string(Processes::sandboxVariable) + "=" + c.sandbox.value_or(sandbox.path());
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const std::string& text) { return text.starts_with(std::string(Processes::sandboxVariable) + "="); }),
                  1);
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
        sandbox.enter();
        EXPECT_EQ(Processes::ownSandbox(), c.sandbox.value_or(sandbox.path())) << "this process runs in it too once it enters";
    }
    EXPECT_EQ(variable(Processes::sandboxVariable), c.sandbox);
    if (saved) ::setenv(Processes::sandboxVariable, saved->c_str(), 1);
    else ::unsetenv(Processes::sandboxVariable);
}

INSTANTIATE_TEST_SUITE_P(Table, SandboxMark,
                         testing::Values(Outer{"outsideAnySandbox", std::nullopt},
                                         Outer{"onATestsDesktop", std::string("/tmp/ulv-desktop.test")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SandboxChild, LeavesOutTheVariablesItIsToldToLeaveOut) {
    ::setenv("ULV_SANDBOX_TEST_LEFT_OUT", "here", 1);
    const auto texts = test::environmentWith({{"TZ", "UTC"}}, {"ULV_SANDBOX_TEST_LEFT_OUT", "TZ"});
    ::unsetenv("ULV_SANDBOX_TEST_LEFT_OUT");
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.starts_with("ULV_SANDBOX_TEST_LEFT_OUT=") || text.starts_with("TZ=");
    }));
}

}  // namespace
}  // namespace ulv
