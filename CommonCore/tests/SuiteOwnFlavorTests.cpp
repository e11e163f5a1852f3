// A program's own flavor and its suite's flavor, as a real program sees them from inside a bundle.
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ulv {
namespace {

std::string run(const std::string& executable) { return test::ChildProcess::run({executable}).output; }

struct FlavorCase {
    const char* name;
    std::optional<std::string> bundleID;  // none: run outside a bundle
    std::string seen;
    friend void PrintTo(const FlavorCase& c, std::ostream* os) { *os << c.name; }
};

class OwnFlavor : public testing::TestWithParam<FlavorCase> {
protected:
    // The probe copied into a bundle with the given identifier.
    std::string bundledProbe(const std::string& bundleID) {
        return test::TemporaryBundle::make(folder_.path(), "Dulmere", "Fennic", ULV_SUITE_FLAVOR_PROBE,
                                     {{"CFBundleIdentifier", Plist(bundleID)}, {"CFBundleExecutable", Plist("Fennic")}});
    }

    test::TemporaryFolder folder_{"suite-flavor"};
};

TEST_P(OwnFlavor, ComesFromTheBundleIdentifierAndTestTalksToDevelopment) {
    const FlavorCase& c = GetParam();
    std::string executable = c.bundleID ? bundledProbe(*c.bundleID) : std::string{ULV_SUITE_FLAVOR_PROBE};
    EXPECT_EQ(run(executable), c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnFlavor,
    testing::Values(
        FlavorCase{"Release", "com.quembly.fennic",
                   "own=release\nsuite=release\nhub=com.quembly.marrowick\nfirst=com.quembly.gorrish\n"},
        FlavorCase{"Development", "com.quembly.fennic.dev",
                   "own=development\nsuite=development\nhub=com.quembly.marrowick.dev\nfirst=com.quembly.gorrish.dev\n"},
        FlavorCase{"Test", "com.quembly.fennic.dev.test",
                   "own=test\nsuite=development\nhub=com.quembly.marrowick.dev\nfirst=com.quembly.gorrish.dev\n"},
        FlavorCase{"NotASuiteIdentifier", "org.example.tool",
                   "own=development\nsuite=development\nhub=com.quembly.marrowick.dev\nfirst=com.quembly.gorrish.dev\n"},
        FlavorCase{"OutsideABundle", std::nullopt,
                   "own=development\nsuite=development\nhub=com.quembly.marrowick.dev\nfirst=com.quembly.gorrish.dev\n"}),
    [](const testing::TestParamInfo<FlavorCase>& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace ulv
